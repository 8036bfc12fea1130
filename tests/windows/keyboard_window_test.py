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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from real_window_test import Display, Game  # noqa: E402

NAME = "KeyPlayer"


def main():
    exe, wine_run = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    display = Display()
    root = tempfile.mkdtemp(prefix="bingo-wine-keys-")
    game = None
    try:
        workdir = os.path.join(root, "keys")
        os.mkdir(workdir)
        shutil.copy(exe, os.path.join(workdir, "bingo.exe"))
        game = Game(display, wine_run, os.path.join(workdir, "bingo.exe"), workdir, shots)

        dialog = game.wait_window(361, 180)
        time.sleep(1.0)
        game.type(dialog, NAME)
        game.key(dialog, "Return")
        main_window = game.wait_window(688, 426)
        time.sleep(0.5)

        def keys(*names):
            game.xdo("windowfocus", "--sync", main_window)
            game.xdo("key", "--clearmodifiers", "--delay", "60", *names)
            time.sleep(0.2)

        # The program gives the card's cursor the focus: fill the card row by row.
        for row in range(5):
            keys(*(["space", "Right"] * 4 + ["space"]))
            if row < 4:
                keys("Down", "Home")
        game.shot("k1-filled.png")
        # The full card hands the focus to the start button.
        keys("Return")
        game.answer_dialog()  # 開始するよ？ うん
        game.answer_dialog()  # 先っ！
        time.sleep(0.3)
        game.shot("k2-started.png")

        # From the last cell back to the first, then each cell in turn: a marked cell
        # takes no call.
        keys("Up", "Up", "Up", "Up", "Home")
        ended = False
        for n in range(1, 26):
            keys("space")
            time.sleep(0.2)
            if game.dialog_open():
                game.shot("k3-result.png")
                game.answer_dialog()
                ended = True
                break
            if n % 5:
                keys("Right")
            elif n < 25:
                keys("Down", "Home")
        assert ended, "no result notice after calling every cell by the keys"

        game.key(main_window, "alt+F4")
        try:
            game.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise AssertionError("Alt+F4 did not end the program")

        log = open(os.path.join(workdir, "bingo.log"), "rb").read().decode("cp932")
        lines = log.split("\r\n")
        assert lines[0] == NAME + "さん\u3000Start!", lines[0]
        calls = [line for line in lines if line.startswith("You:")]
        assert calls, lines
        # Cell n holds number n: each call names its cell twice, in increasing order.
        numbers = []
        for line in calls:
            number, cell = line[4:].split("-")
            assert number == cell, line
            numbers.append(int(number))
        assert numbers == sorted(numbers), calls
        assert lines[-2] == "終了", lines[-3:]
        assert lines[-3] in ("勝ち", "負け", "引き分け"), lines[-3]
        print("wine keyboard test passed:", lines[-3], "after", len(calls), "calls by the keys")
    finally:
        if game:
            if game.proc.poll() is None:
                game.proc.kill()
            subprocess.run(["wineserver", "-k"], env=game.env, capture_output=True)
        display.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
