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
import subprocess
import sys
import tempfile
import time

# The game's own definitions, handed over by CTest; the defaults serve a run by hand.
TITLE = os.environ.get("BINGO_APP_CAPTION", "ヌピョラ！")
RECORD_FILE = os.environ.get("BINGO_RECORD_FILE", "Bingo.ini")
LOG_FILE = os.environ.get("BINGO_LOG_FILE", "bingo.log")


def run(*args, env=None, check=True):
    return subprocess.run(args, env=env, check=check, capture_output=True, text=True).stdout


class Display:
    def __init__(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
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
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), QT_QPA_PLATFORM="xcb")
        # A light window manager: frames, transient dialogs and minimizing behave as on a
        # desktop only when one runs.
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.time() + 20
        while "_NET_SUPPORTING_WM_CHECK(WINDOW)" not in run(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=self.env, check=False):
            if time.time() > end or self.wm.poll() is not None:
                raise RuntimeError("openbox did not start")
            time.sleep(0.05)

    def close(self):
        self.wm.terminate()
        self.wm.wait()
        self.xvfb.terminate()
        self.xvfb.wait()


class Game:
    def __init__(self, display, exe, workdir, shots):
        self.env = display.env
        self.shots = shots
        self.proc = subprocess.Popen([exe], cwd=workdir, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def xdo(self, *args):
        return run("xdotool", *args, env=self.env, check=False)

    def windows(self):
        """Visible windows of the game: (id, width, height)."""
        out = self.xdo("search", "--onlyvisible", "--name", TITLE)
        found = []
        for wid in out.split():
            geo = self.xdo("getwindowgeometry", "--shell", wid)
            values = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            if "WIDTH" in values:
                found.append((wid, int(values["WIDTH"]), int(values["HEIGHT"])))
        return found

    def wait_window(self, width, height, timeout=20.0):
        end = time.time() + timeout
        while time.time() < end:
            if self.proc.poll() is not None:
                raise AssertionError("the game ended early: " + self.proc.stderr.read().decode())
            for wid, w, h in self.windows():
                if (w, h) == (width, height):
                    return wid
            time.sleep(0.05)
        raise AssertionError(f"no {width}x{height} window titled {TITLE}: {self.windows()}")

    def prop(self, wid, name):
        return run("xprop", "-id", wid, name, env=self.env, check=False)

    def transient_for(self, wid):
        """The window a window is transient for, as a decimal id, or None."""
        out = self.prop(wid, "WM_TRANSIENT_FOR")
        return str(int(out.split("#")[1].split()[0], 16)) if "#" in out else None

    def iconic(self, wid):
        return "Iconic" in self.prop(wid, "WM_STATE")

    def wait_until(self, what, condition, timeout=10.0):
        end = time.time() + timeout
        while not condition():
            if time.time() > end:
                raise AssertionError("timed out: " + what)
            time.sleep(0.05)

    def frame(self, wid):
        """The window's outer rectangle on the screen, its frame included."""
        geo = dict(line.split("=", 1) for line in self.xdo("getwindowgeometry", "--shell", wid).split()
                   if "=" in line)
        extents = self.prop(wid, "_NET_FRAME_EXTENTS")
        left, right, top, bottom = ([int(v) for v in extents.split("=")[1].split(",")]
                                    if "=" in extents else (0, 0, 0, 0))
        return (int(geo["X"]) - left, int(geo["Y"]) - top,
                int(geo["WIDTH"]) + left + right, int(geo["HEIGHT"]) + top + bottom)

    def dialog_open(self):
        return any((w, h) == (361, 180) for _, w, h in self.windows())

    def key(self, wid, *keys):
        self.xdo("windowfocus", "--sync", wid)
        self.xdo("key", "--clearmodifiers", *keys)

    def type(self, wid, text):
        self.xdo("windowfocus", "--sync", wid)
        self.xdo("type", "--delay", "30", text)

    def click(self, wid, x, y):
        self.xdo("mousemove", "--window", wid, str(x), str(y))
        self.xdo("click", "1")
        time.sleep(0.05)

    def answer_dialog(self, key="Return"):
        wid = self.wait_window(361, 180)
        time.sleep(0.1)
        self.key(wid, key)
        end = time.time() + 10
        while self.dialog_open() and time.time() < end:
            time.sleep(0.05)

    def shot(self, name):
        if self.shots:
            run("import", "-window", "root", os.path.join(self.shots, name), env=self.env)


def cell_centre(n, left=24):
    return left + 40 * ((n - 1) % 5) + 16, 56 + 40 * ((n - 1) // 5) + 16


def read_log(workdir):
    return open(os.path.join(workdir, LOG_FILE), "rb").read().decode("cp932").split("\r\n")


def check_dialog_of_main_window(game, main_window, dialog, name_dialog_frame):
    """A question is a dialog of the main window, at the name dialog's place in the middle
    of the desktop; minimized, it takes the main window along, and both come back."""
    assert game.transient_for(dialog) == main_window, (game.transient_for(dialog), main_window)
    frame = game.frame(dialog)
    assert frame == name_dialog_frame, (frame, name_dialog_frame)
    # The client area is placed in the middle of the desktop (1280 x 1024); the frame
    # the window manager adds around it can move the whole by its own size, no more.
    x, y, w, h = frame
    assert abs(x + w / 2 - 640) <= w - 361 and abs(y + h / 2 - 512) <= h - 180, frame

    game.xdo("windowminimize", dialog)
    game.wait_until("the main window minimized with its dialog",
                    lambda: game.iconic(dialog) and game.iconic(main_window))
    game.xdo("windowactivate", main_window)
    game.wait_until("the main window and its dialog restored",
                    lambda: not game.iconic(dialog) and not game.iconic(main_window))
    time.sleep(0.2)
    game.shot("2b-question-restored.png")


def main():
    exe = os.path.abspath(sys.argv[1])
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    display = Display()
    workdir = tempfile.mkdtemp(prefix="bingo-window-")
    try:
        # A fresh directory: the files lie beside the executable.
        game_exe = os.path.join(workdir, "bingo")
        shutil.copy(exe, game_exe)
        game = Game(display, game_exe, workdir, shots)

        # The name dialog comes before the main window; its text is selected, so
        # typing replaces the offered name.
        dialog = game.wait_window(361, 180)
        time.sleep(0.3)
        game.shot("1-name-dialog.png")
        name_dialog_frame = game.frame(dialog)
        game.type(dialog, "Tester")
        game.key(dialog, "Return")

        main_window = game.wait_window(688, 426)
        time.sleep(0.3)
        game.shot("2-main-window.png")

        game.click(main_window, 24 + 44, 272 + 16)  # お～と
        question = game.wait_window(361, 180)
        time.sleep(0.3)
        check_dialog_of_main_window(game, main_window, question, name_dialog_frame)
        game.answer_dialog()  # うん
        game.click(main_window, 264 + 68, 136 + 16)  # 始めるよ！
        game.answer_dialog()  # 開始するよ？ うん
        game.answer_dialog()  # 先っ！
        time.sleep(0.2)
        game.shot("3-started.png")

        # A double-click on a cell is one call: one "You:" line, one reply of the PC.
        x, y = cell_centre(1)
        game.xdo("mousemove", "--window", main_window, str(x), str(y))
        game.xdo("click", "--repeat", "2", "--delay", "60", "1")
        time.sleep(0.5)
        calls = read_log(workdir)[3:]
        assert [c.split(":")[0] for c in calls if c] == ["You", "PC"], calls

        # Call every cell in turn until the result notice appears.
        ended = False
        for n in range(2, 26):
            x, y = cell_centre(n)
            game.click(main_window, x, y)
            time.sleep(0.1)
            if n == 6:
                game.shot("4-in-play.png")
            if game.dialog_open():
                time.sleep(0.2)
                game.shot("5-result.png")
                game.answer_dialog()
                ended = True
                break
        assert ended, "no result notice after 25 calls"
        time.sleep(0.2)
        game.shot("6-ended.png")

        lines = read_log(workdir)
        assert lines[0] == "Testerさん\u3000Start!", lines[0]
        assert lines[1] == "Mod1", lines[1]
        assert lines[3].startswith("You:1-"), lines[3]
        assert lines[-2] == "終了", lines[-3:]
        assert lines[-3] in ("勝ち", "負け", "引き分け"), lines[-3]
        ini = open(os.path.join(workdir, RECORD_FILE), "rb").read().decode("cp932")
        key = {"勝ち": "WIN", "負け": "LOSE", "引き分け": "DRAW"}[lines[-3]]
        assert "NAME=Tester\r\n" in ini, ini
        assert f"[MODE0]\r\n{key}=1\r\n" in ini, ini

        print("real window test passed:", lines[-3], "after", len(lines) - 6, "calls")
    finally:
        try:
            game.proc.kill()
        except Exception:
            pass
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
