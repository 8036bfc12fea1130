#!/usr/bin/env python3
"""Plays bingo.exe under wine on Xvfb with openbox by the keys alone, real key presses
through the X server: the name typed and Enter, the card filled with the arrow keys and
Space (cell n gets number n), Enter on the start button and on every question, every
cell called with the arrows and Space until the result notice, Enter on it, then Alt+F4.
The log must hold every call the keys made, in order, and the game's end.

usage: keyboard_window_test.py BINGO_EXE WINE_RUN [SHOT_DIR]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import real_window  # noqa: E402
from real_window import Display, Game  # noqa: E402
from wine_support import prefix_env  # noqa: E402

NAME = "KeyPlayer"
CALL_SETTLE = 0.6  # s, after a call, before the next key


def main():
    exe, wine_run = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    root = tempfile.mkdtemp(prefix="bingo-wine-keys-")
    game = None
    try:
        with Display() as display:
            # The same wine prefix as the mouse game's window test: it has a display.
            env = prefix_env(display)
            try:
                workdir = os.path.join(root, "keys")
                os.mkdir(workdir)
                shutil.copy(exe, os.path.join(workdir, "bingo.exe"))
                game = Game(display, [wine_run, os.path.join(workdir, "bingo.exe")], workdir,
                            env=env, shots=shots)
                main_window = game.enter_name(NAME)

                def keys(*names):
                    game.key(main_window, *names)

                # The program gives the card's cursor the focus: fill the card row by row.
                real_window.walk_card(keys, press="space")
                game.shot("k1-filled.png")
                # The full card hands the focus to the start button.
                keys("Return")
                game.answer_dialog()  # 開始するよ？ うん
                game.answer_dialog()  # 先っ！
                game.shot("k2-started.png")

                # Back to the first cell, then each cell in turn: a marked cell takes no call.
                keys("Up", "Up", "Up", "Up", "Home")

                def result_answered():
                    # The call, the PC's answer and, at the end, the result notice take
                    # their time: no key goes on before they are done.
                    time.sleep(CALL_SETTLE)
                    if not game.dialog_open():
                        return False
                    game.shot("k3-result.png")
                    game.answer_dialog()
                    return True

                assert real_window.walk_card(keys, press="space", stop=result_answered), \
                    "no result notice after calling every cell by the keys"

                game.key(main_window, "alt+F4")
                try:
                    game.proc.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    raise AssertionError("Alt+F4 did not end the program")

                outcome = real_window.check_game_files(workdir, NAME)
                lines = real_window.read_log(workdir)
                calls = [line for line in lines if line.startswith("You:")]
                # Cell n holds number n: each call names its number and cell alike, in
                # the order the keys walked the card.
                numbers = []
                for line in calls:
                    number, cell = line[4:].split("-")
                    assert number == cell, line
                    numbers.append(int(number))
                assert numbers == sorted(numbers), calls
                print("wine keyboard test passed:", outcome, "after", len(calls), "calls by keys")
            finally:
                if game:
                    game.stop()
                    subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
