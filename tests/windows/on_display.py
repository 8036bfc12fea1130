#!/usr/bin/env python3
"""Runs a Windows program under wine on an Xvfb display of its own, in a wine prefix of
its own (one whose desktop process started without a display shows no windows), and
passes on its exit status. For the test programs that open real windows.

usage: on_display.py WINE_RUN EXE [ARGS...]
"""
import os
import subprocess
import sys
import tempfile


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[w], stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def main():
    wine_run, exe, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    base = os.environ.get("WINEPREFIX") or os.path.join(
        tempfile.gettempdir(), f"bingo-wineprefix-{os.getuid()}")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, WINEPREFIX=base + "-display")
    try:
        status = subprocess.run([wine_run, exe, *args], env=env).returncode
    finally:
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        xvfb.terminate()
        xvfb.wait()
    sys.exit(status)


if __name__ == "__main__":
    main()
