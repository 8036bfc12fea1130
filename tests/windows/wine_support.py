"""What the tests of the Windows program share: running a .exe under wine (through
scripts/wine-run, so every test uses the same prefix) and naming a directory as Windows
sees it."""
import os
import subprocess
import tempfile
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from game_headers import LOG_FILE, RECORD_FILE  # noqa: E402,F401


def windows_path(path):
    """The Windows name of a directory here: wine maps drive Z: to the root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_exe(wine_run, exe, args, stdin_text=None, env=None, timeout=300):
    return subprocess.run([wine_run, exe, *args], input=stdin_text, capture_output=True,
                          env=env, timeout=timeout)


def prefix_env(display, kind="window"):
    """The environment of a program shown on `display`, in the wine prefix that the tests
    of that kind share beside the suite's own: a prefix whose desktop process was started
    by a test without a display would show no windows."""
    base = os.environ.get("WINEPREFIX") or os.path.join(
        tempfile.gettempdir(), f"bingo-wineprefix-{os.getuid()}")
    return dict(display.env, WINEPREFIX=f"{base}-{kind}")
