#!/usr/bin/python3
"""A screen reader's own keys stay the reader's, however late it answers: the real game
under Xvfb and openbox, on a private accessibility bus, with a reader that is busy (it
answers every key half a second late, as a loaded machine made Orca answer) and keeps
keypad Enter for itself, as Orca keeps it for Where Am I.

The reader's keys must not act in the game (keypad Enter on the card would call the
cell under the cursor), and the keys it lets through must reach the game in the order
they were typed.

usage: dbus-run-session -- reader_keys_test.py BINGO_EXECUTABLE
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from real_window import (ACCESSIBLE, DIALOG, KEY_DELAY_MS, MAIN_WINDOW, Display, Game,  # noqa: E402
                         accessibility_bus, pump, read_log, stop, walk_card)

KP_ENTER = 0xff8d
LATE = 0.5  # s the reader takes over each key; Qt's own bridge waited 0.1 s


def main():
    exe = os.path.abspath(sys.argv[1])
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("run me under dbus-run-session, so the accessibility bus stays private")
    display = Display()
    os.environ["DISPLAY"] = display.name
    os.environ.pop("QT_QPA_PLATFORM", None)
    helpers = []
    workdir = tempfile.mkdtemp(prefix="bingo-reader-keys-")
    game = None
    try:
        helpers.append(accessibility_bus())
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi

        game_exe = os.path.join(workdir, "bingo")
        shutil.copy(exe, game_exe)
        runner = Game(display, [game_exe], workdir, env=dict(os.environ, **ACCESSIBLE))
        game = runner.proc

        def key(*keys):
            display.xdo("key", "--clearmodifiers", "--delay", str(KEY_DELAY_MS), *keys)
            pump(0.12)

        # A game started by keys alone, the player first, the card's cursor on its first
        # cell (number 1).
        runner.wait_window(DIALOG)
        key("Return")
        runner.wait_window(MAIN_WINDOW)
        walk_card(key)
        key("Return")  # the start button, focused once the card is full
        for _ in range(2):  # 開始するよ？ うん, then 先っ！
            runner.wait_window(DIALOG)
            key("Return")
        runner.wait_until("the question closing", lambda: not runner.dialog_open())
        key("Up", "Up", "Up", "Up", "Home")
        pump(1.0)
        assert not [line for line in read_log(workdir) if line.startswith("You:")]

        heard = []

        def busy_reader(event):
            time.sleep(LATE)
            heard.append((event.type, event.id))
            return event.id == KP_ENTER

        # A reader listens for the focus too; Qt's bridge asks about keys only then.
        pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed:focused")
        pyatspi.Registry.registerKeystrokeListener(
            busy_reader, mask=pyatspi.allModifiers(),
            kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
            synchronous=True, preemptive=True)
        pump(0.5)

        def calls():
            return [line.split("-")[0] for line in read_log(workdir) if line.startswith("You:")]

        def settle(expected_heard):
            end = time.time() + 30
            while len(heard) < expected_heard and time.time() < end:
                pump(0.1)
            pump(1.0)  # and the game's turn, if a key made one

        # The reader keeps its key: nothing is called.
        key("KP_Enter", "KP_Enter", "KP_Enter")
        settle(6)
        assert sum(1 for _, k in heard if k == KP_ENTER) == 6, heard
        assert game.poll() is None, game.stderr.read().decode()
        assert calls() == [], ("the reader's key made a call", calls())

        # What it lets through comes, late and in order: Return calls the first cell, then
        # Right and Return the second (out of order, the first would be pressed twice:
        # every press of a cell leaves its line, a press of a marked one too).
        key("Return", "Right", "Return")
        settle(6 + 6)
        assert calls() == ["You:1", "You:2"], calls()
        print("reader keys test passed:", len(heard), "keys heard by the reader, calls", calls())
    finally:
        if game is not None:
            game.kill()
            game.wait()
        stop(*reversed(helpers))
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
