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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import real_window  # noqa: E402
from real_window import LOG_FILE, RECORD_FILE, Display, Game, cell_centre  # noqa: E402
from wine_support import prefix_env  # noqa: E402

APP_ID = "org.bingo5x5.NumberBingo"
# The file beside the record that the game's writes take turns on.
LOCK_FILE = "." + RECORD_FILE + ".lock"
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

    def wait(self):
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
        env = prefix_env(display)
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
        game.display, game.env, game.shots, game.seen_window = display, env, None, False
        started = wine(env, wine_run, "start", "/unix", shortcut)
        assert started.returncode == 0, started
        game.proc = InstalledGame(program)
        main_window = game.enter_name("Installed")
        game.start_game(main_window)
        game.click(main_window, cell_centre(1))  # the first call
        game.key(main_window, "alt+F4")
        game.wait_until("the game ended by its close box", lambda: game.proc.poll() is not None)

        assert sorted(os.listdir(data)) == sorted([RECORD_FILE, LOG_FILE, LOCK_FILE]), \
            os.listdir(data)
        record = open(os.path.join(data, RECORD_FILE), "rb").read().decode("cp932")
        assert "NAME=Installed\r\n" in record, record
        log = real_window.read_log(data)
        assert log[0] == "Installedさん\u3000Start!" and log[3].startswith("You:1-"), log
        assert sorted(os.listdir(program)) == before, "the game wrote beside its executable"

        # The uninstaller as the system's list of programs runs it, silently. It copies
        # itself away and returns at once: wait for the program's folder to go.
        result = wine(env, wine_run, os.path.join(program, "uninstall.exe"), "/S")
        assert result.returncode == 0, result
        game.wait_until("the program's folder removed", lambda: not os.path.exists(program))
        assert not os.path.exists(shortcut), os.listdir(start_menu)
        assert registry_value(env, wine_run, "UninstallString") is None
        assert sorted(os.listdir(data)) == sorted([RECORD_FILE, LOG_FILE, LOCK_FILE]), \
            "the record went"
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
