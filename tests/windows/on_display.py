#!/usr/bin/env python3
"""Runs a Windows program under wine on an Xvfb display of its own (with openbox), in a
wine prefix of its own (one whose desktop process started without a display shows no
windows), and passes on its exit status. For the test programs that open real windows.

usage: on_display.py WINE_RUN EXE [ARGS...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from real_window import Display  # noqa: E402
from wine_support import prefix_env  # noqa: E402


def main():
    wine_run, exe, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    with Display() as display:
        env = prefix_env(display, "display")
        try:
            status = subprocess.run([wine_run, exe, *args], env=env).returncode
        finally:
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    sys.exit(status)


if __name__ == "__main__":
    main()
