#!/usr/bin/env python3
"""Plays the real game in a real X window under Xvfb with the openbox window manager,
with real key presses and mouse clicks: the name dialog, an auto-filled card, a whole
game to its result, and checks the log and the record file afterwards. On the way it
checks what only a window manager shows: every question is a dialog of the main window
(its transient hint; minimized, it takes the main window along and comes back with it)
at one place in the middle of the desktop, and a double-click on a cell is one call.
Screenshots go to SHOT_DIR when it is given.

usage: real_window_test.py BINGO_EXECUTABLE [SHOT_DIR]
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import real_window  # noqa: E402
from real_window import DIALOG, Display, Game, cell_centre  # noqa: E402


def check_dialog_of_main_window(game, main_window, dialog, name_dialog_frame):
    """A question is a dialog of the main window, at the name dialog's place in the middle
    of the desktop; minimized, it takes the main window along, and both come back."""
    assert game.transient_for(dialog) == main_window, (game.transient_for(dialog), main_window)
    frame = game.frame(dialog)
    assert frame == name_dialog_frame, (frame, name_dialog_frame)
    # The client area is placed in the middle of the desktop; the frame the window
    # manager adds around it can move the whole by its own size, no more.
    x, y, w, h = frame
    width, height = game.display.size
    assert (abs(x + w / 2 - width / 2) <= w - DIALOG[0]
            and abs(y + h / 2 - height / 2) <= h - DIALOG[1]), frame

    game.xdo("windowminimize", dialog)
    game.wait_until("the main window minimized with its dialog",
                    lambda: game.iconic(dialog) and game.iconic(main_window))
    game.xdo("windowactivate", main_window)
    game.wait_until("the main window and its dialog restored",
                    lambda: not game.iconic(dialog) and not game.iconic(main_window))
    game.shot("3b-question-restored.png")


def main():
    exe = os.path.abspath(sys.argv[1])
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix="bingo-window-")
    game = None
    try:
        with Display() as display:
            try:
                # A fresh directory: the files lie beside the executable.
                game_exe = os.path.join(workdir, "bingo")
                shutil.copy(exe, game_exe)
                game = Game(display, [game_exe], workdir, shots=shots)

                name_dialog_frame = game.frame(game.wait_window(DIALOG))
                main_window = game.enter_name("Tester")
                game.start_game(main_window, lambda question: check_dialog_of_main_window(
                    game, main_window, question, name_dialog_frame))

                # A double-click on a cell is one call: one "You:" line, one reply of the PC.
                game.click(main_window, cell_centre(1), repeat=2)
                time.sleep(0.5)
                calls = real_window.read_log(workdir)[3:]
                assert [c.split(":")[0] for c in calls if c] == ["You", "PC"], calls

                calls = 1 + game.call_until_result(main_window, range(2, 26))
                outcome = real_window.check_game_files(workdir, "Tester")
                print("real window test passed:", outcome, "after", calls, "calls")
            finally:
                if game:
                    game.stop()
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
