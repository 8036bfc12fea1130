#!/usr/bin/env python3
"""Reads bingo.exe as a screen reader does, under wine on Xvfb with openbox: the probe
(screen_reader_probe.exe, a Windows program of ours) starts the game, plays a whole game
by key presses and checks what MSAA tells of it; see the probe's source for the checks.
The game's log is checked afterwards.

usage: screen_reader_test.py BINGO_EXE PROBE_EXE WINE_RUN
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from real_window import Display  # noqa: E402
from wine_support import LOG_FILE, prefix_env, windows_path  # noqa: E402


def main():
    exe, probe, wine_run = (os.path.abspath(a) for a in sys.argv[1:4])
    root = tempfile.mkdtemp(prefix="bingo-wine-a11y-")
    try:
        with Display() as display:
            # The real-window test's prefix: one whose desktop process started with a
            # display, made once for both.
            env = prefix_env(display)
            try:
                shutil.copy(exe, os.path.join(root, "bingo.exe"))
                try:
                    result = subprocess.run(
                        [wine_run, probe, windows_path(root) + "\\bingo.exe"], cwd=root,
                        env=env, capture_output=True, timeout=540)
                except subprocess.TimeoutExpired as e:
                    print((e.stdout or b"").decode("utf-8", "replace"))
                    raise
            finally:
                subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        out = result.stdout.decode("utf-8", "replace")
        print(out)
        print(result.stderr.decode("utf-8", "replace")[-2000:], file=sys.stderr)
        assert result.returncode == 0, f"the probe failed {result.returncode} checks"
        assert out.rstrip().endswith("passed: 0 failed"), "the probe did not finish"
        log = open(os.path.join(root, LOG_FILE), "rb").read().decode("cp932")
        assert log.split("\r\n")[-2] == "終了", log
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
