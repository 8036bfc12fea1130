#!/usr/bin/env python3
"""The Windows installer under wine, as a player uses it: run silently (no
administrator rights asked), the game started from its Start-menu shortcut on Xvfb with
openbox, a name typed and a game begun, then the game closed. Its record and log must lie
in the player's %APPDATA%\\org.bingo5x5.NumberBingo and nothing beside the installed
executable; the entry in the system's list of programs must name the uninstaller. The
silent uninstall must then remove the program, its shortcut and that entry, and leave
the player's record.

usage: installer_test.py SETUP_EXE WINE_RUN
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from real_window_test import Display, Game  # noqa: E402

APP_ID = "org.bingo5x5.NumberBingo"
RECORD_FILE = os.environ.get("BINGO_RECORD_FILE", "Bingo.ini")
LOG_FILE = os.environ.get("BINGO_LOG_FILE", "bingo.log")
SHORTCUT = "数字ビンゴ.lnk"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall" + "\\" + APP_ID
INSTALLED = ["LICENSE.txt", "README.txt", "bingo.exe", "uninstall.exe"]


def wine(env, wine_run, *args, timeout=180):
    # Output to a file, not a pipe: a program started from here (the wine server, the
    # game by `start`) would hold a pipe open after the command ends.
    with tempfile.TemporaryFile() as out:
        done = subprocess.run([wine_run, *args], env=env, stdout=out, stderr=subprocess.STDOUT,
                              timeout=timeout)
        out.seek(0)
        done.stdout = out.read()
    return done


def wait_for(condition, what, timeout=60):
    end = time.time() + timeout
    while not condition():
        if time.time() > end:
            raise AssertionError("timed out waiting: " + what)
        time.sleep(0.2)


class InstalledGame:
    """The game started through its shortcut: `start` hands the link to the shell and
    returns at once, so the game is followed by its process, which wine names by its
    Windows path."""

    def __init__(self, program):
        self.marker = (os.path.basename(program) + "\\bingo.exe").encode()

    def poll(self):
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if self.marker in f.read():
                        return None
            except OSError:
                pass
        return 0

    def kill(self):
        pass


def registry_value(env, wine_run, name):
    out = wine(env, wine_run, "reg", "query", UNINSTALL_KEY, "/v", name).stdout
    out = out.decode("utf-8", "replace")
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[2]
    return None


def main():
    setup, wine_run = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    display = Display()
    game = env = None
    try:
        # The window test's prefix: one whose desktop process has this display.
        base = os.environ.get("WINEPREFIX") or os.path.join(
            os.environ.get("TMPDIR", "/tmp"), f"bingo-wineprefix-{os.getuid()}")
        env = dict(display.env, WINEPREFIX=base + "-window")
        wine(env, wine_run, "cmd", "/c", "echo")  # makes the prefix on first use
        users = os.path.join(env["WINEPREFIX"], "drive_c", "users")
        profile = next(p for p in glob.glob(os.path.join(users, "*"))
                       if os.path.isdir(os.path.join(p, "AppData")))
        program = os.path.join(profile, "AppData", "Local", "Programs", "NumberBingo")
        data = os.path.join(profile, "AppData", "Roaming", APP_ID)
        start_menu = os.path.join(profile, "AppData", "Roaming", "Microsoft", "Windows",
                                  "Start Menu", "Programs")
        # What an earlier run in this prefix left.
        for leftover in (program, data):
            subprocess.run(["rm", "-rf", leftover], check=True)

        # Silent, for this user alone: no question, no administrator.
        result = wine(env, wine_run, setup, "/S")
        assert result.returncode == 0, result
        assert sorted(os.listdir(program)) == INSTALLED, os.listdir(program)
        shortcut = os.path.join(start_menu, SHORTCUT)
        assert os.path.isfile(shortcut), os.listdir(start_menu)
        uninstaller = registry_value(env, wine_run, "UninstallString")
        assert uninstaller and uninstaller.strip('"').endswith("uninstall.exe"), uninstaller
        before = sorted(os.listdir(program))

        # Started the way a player starts it: from the Start menu's shortcut.
        game = Game.__new__(Game)
        game.env, game.shots = env, None
        started = wine(env, wine_run, "start", "/unix", shortcut)
        assert started.returncode == 0, started
        game.proc = InstalledGame(program)
        dialog = game.wait_window(361, 180, timeout=120)
        time.sleep(1.0)
        game.type(dialog, "Installed")
        game.key(dialog, "Return")
        main_window = game.wait_window(688, 426)
        time.sleep(0.5)
        game.click(main_window, 24 + 44, 272 + 16)  # お～と
        game.answer_dialog()  # うん
        game.click(main_window, 264 + 68, 136 + 16)  # 始めるよ！
        game.answer_dialog()  # 開始するよ？ うん
        game.answer_dialog()  # 先っ！
        game.click(main_window, 24 + 16, 56 + 16)  # the first call
        time.sleep(0.5)
        game.key(main_window, "alt+F4")
        wait_for(lambda: game.proc.poll() is not None, "the game ended by its close box")

        assert sorted(os.listdir(data)) == sorted([RECORD_FILE, LOG_FILE]), os.listdir(data)
        record = open(os.path.join(data, RECORD_FILE), "rb").read().decode("cp932")
        assert "NAME=Installed\r\n" in record, record
        log = open(os.path.join(data, LOG_FILE), "rb").read().decode("cp932").split("\r\n")
        assert log[0] == "Installedさん\u3000Start!" and log[3].startswith("You:1-"), log
        assert sorted(os.listdir(program)) == before, "the game wrote beside its executable"

        # The uninstaller as the system's list of programs runs it, silently. It copies
        # itself away and returns at once: wait for the program's folder to go.
        result = wine(env, wine_run, os.path.join(program, "uninstall.exe"), "/S")
        assert result.returncode == 0, result
        wait_for(lambda: not os.path.exists(program), "the program's folder removed")
        assert not os.path.exists(shortcut), os.listdir(start_menu)
        assert registry_value(env, wine_run, "UninstallString") is None
        assert sorted(os.listdir(data)) == sorted([RECORD_FILE, LOG_FILE]), "the record went"
        assert open(os.path.join(data, RECORD_FILE), "rb").read().decode("cp932") == record
        print("installer test passed: installed, played from the Start menu, removed; "
              "the record kept")
    finally:
        if game and game.proc.poll() is None:
            game.proc.kill()
        if env:
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        display.close()


if __name__ == "__main__":
    main()
