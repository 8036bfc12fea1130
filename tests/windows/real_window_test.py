#!/usr/bin/env python3
"""Plays bingo.exe in real windows under wine on Xvfb, with openbox as the window
manager: the name typed with real key presses (the byte limit refusing the eleventh
byte), auto-fill, a whole game with real mouse clicks, the result
notice, then the close box. The program lies in a folder with a Japanese name, and the
log and the record are checked afterwards. Screenshots go to SHOT_DIR when it is given.
Given the download's zip instead of an executable, it plays the bingo.exe unpacked from
it, as a player who downloaded it would, and its files must lie beside it.

usage: real_window_test.py BINGO_EXE|ZIP WINE_RUN [SHOT_DIR]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import real_window  # noqa: E402
from real_window import Display, Game, cell_centre  # noqa: E402
from wine_support import prefix_env  # noqa: E402

TYPED = "BingoTester"  # eleven bytes: the field takes ten
NAME = TYPED[:10]


def main():
    exe, wine_run = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    root = tempfile.mkdtemp(prefix="bingo-wine-window-")
    game = None
    try:
        with Display() as display:
            # A wine prefix of its own: one whose desktop process was started by a test
            # without a display would show no windows.
            env = prefix_env(display)
            try:
                # A folder with a Japanese name: the files lie beside the executable,
                # through W calls.
                workdir = os.path.join(root, "ビンゴ")
                os.mkdir(workdir)
                if exe.endswith(".zip"):
                    with zipfile.ZipFile(exe) as download:
                        download.extractall(workdir)
                    (folder,) = os.listdir(workdir)
                    workdir = os.path.join(workdir, folder)
                    assert sorted(os.listdir(workdir)) == ["LICENSE.txt", "README.txt",
                                                           "bingo.exe"], os.listdir(workdir)
                else:
                    shutil.copy(exe, os.path.join(workdir, "bingo.exe"))
                game = Game(display, [wine_run, os.path.join(workdir, "bingo.exe")], workdir,
                            env=env, shots=shots)

                main_window = game.enter_name(TYPED)
                game.start_game(main_window)
                # The cover hides the PC's card: white, where its cells are gray.
                assert game.pixel(main_window, cell_centre(1, left=448)) == "255,255,255"

                def called(n):
                    if n == 6:
                        game.shot("4b-in-play.png")
                        # A called cell is white on red.
                        assert game.pixel(main_window, (24 + 2, 56 + 2)) == "255,0,0"

                calls = game.call_until_result(main_window, range(1, 26), called)

                # The close box (Alt+F4, the window manager's close) ends the program
                # without a question.
                game.key(main_window, "alt+F4")
                try:
                    game.proc.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    raise AssertionError("the close box did not end the program")

                outcome = real_window.check_game_files(workdir, NAME)
                print("wine real window test passed:", outcome, "after", calls, "calls")
            finally:
                if game:
                    game.stop()
                    subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
