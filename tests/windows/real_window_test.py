#!/usr/bin/env python3
"""Plays bingo.exe in real windows under wine on Xvfb, with openbox as the window
manager: the name typed with real key presses (the byte limit refusing the eleventh
byte), auto-fill, a whole game with real mouse clicks, the result
notice, then the close box. The program lies in a folder with a Japanese name, and the
log and the record are checked afterwards. Screenshots go to SHOT_DIR when it is given.
Given the download's zip instead of an executable, it plays the bingo.exe unpacked from
it, as a player who downloaded it would, and its files must lie beside it.

usage: real_window_test.py BINGO_EXE|ZIP WINE_RUN [SHOT_DIR]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

TITLE = "ヌピョラ！"
TYPED = "BingoTester"  # eleven bytes: the field takes ten
NAME = TYPED[:10]


def run(*args, env=None, check=True):
    return subprocess.run(args, env=env, check=check, capture_output=True, text=True).stdout


class Display:
    """Xvfb on a display of its own choosing, with openbox managing the windows."""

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
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()


class Game:
    def __init__(self, display, wine_run, exe, workdir, shots):
        # A wine prefix of its own: one whose desktop process was started by a test
        # without a display would show no windows.
        base = os.environ.get("WINEPREFIX") or os.path.join(
            tempfile.gettempdir(), f"bingo-wineprefix-{os.getuid()}")
        self.env = dict(display.env, WINEPREFIX=base + "-window")
        self.shots = shots
        self.proc = subprocess.Popen([wine_run, exe], cwd=workdir, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def xdo(self, *args):
        return run("xdotool", *args, env=self.env, check=False)

    def windows(self):
        """Visible windows of the game: (id, width, height)."""
        found = []
        for wid in self.xdo("search", "--onlyvisible", "--name", TITLE).split():
            geo = self.xdo("getwindowgeometry", "--shell", wid)
            values = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            if "WIDTH" in values:
                found.append((wid, int(values["WIDTH"]), int(values["HEIGHT"])))
        return found

    def wait_window(self, width, height, timeout=60.0):
        end = time.time() + timeout
        while time.time() < end:
            if self.proc.poll() is not None:
                raise AssertionError("the game ended early: " + self.proc.stderr.read().decode())
            for wid, w, h in self.windows():
                if (w, h) == (width, height):
                    return wid
            time.sleep(0.1)
        raise AssertionError(f"no {width}x{height} window titled {TITLE}: {self.windows()}")

    def dialog_open(self):
        return any((w, h) == (361, 180) for _, w, h in self.windows())

    def key(self, wid, *keys):
        self.xdo("windowfocus", "--sync", wid)
        self.xdo("key", "--clearmodifiers", *keys)

    def type(self, wid, text):
        self.xdo("windowfocus", "--sync", wid)
        self.xdo("type", "--delay", "80", text)

    def click(self, wid, x, y):
        self.xdo("mousemove", "--window", wid, str(x), str(y))
        self.xdo("click", "1")
        time.sleep(0.15)

    def answer_dialog(self, key="Return"):
        wid = self.wait_window(361, 180)
        time.sleep(0.3)
        self.key(wid, key)
        end = time.time() + 20
        while self.dialog_open() and time.time() < end:
            time.sleep(0.1)

    def shot(self, name):
        if self.shots:
            run("import", "-window", "root", os.path.join(self.shots, name), env=self.env)

    def pixel(self, wid, x, y):
        """The colour at (x, y) of a window's client area, as 'r,g,b'."""
        out = run("import", "-window", wid, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-",
                  env=self.env)
        colour = out.splitlines()[-1].split("(")[1].split(")")[0]
        return ",".join(str(round(float(v))) for v in colour.split(",")[:3])


def cell_centre(n, left=24):
    return left + 40 * ((n - 1) % 5) + 16, 56 + 40 * ((n - 1) // 5) + 16


def main():
    exe, wine_run = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    display = Display()
    root = tempfile.mkdtemp(prefix="bingo-wine-window-")
    game = None
    try:
        # A folder with a Japanese name: the files lie beside the executable, through W calls.
        workdir = os.path.join(root, "ビンゴ")
        os.mkdir(workdir)
        if exe.endswith(".zip"):
            with zipfile.ZipFile(exe) as download:
                download.extractall(workdir)
            (folder,) = os.listdir(workdir)
            workdir = os.path.join(workdir, folder)
            assert sorted(os.listdir(workdir)) == ["LICENSE.txt", "README.txt", "bingo.exe"], \
                os.listdir(workdir)
        else:
            shutil.copy(exe, os.path.join(workdir, "bingo.exe"))
        game = Game(display, wine_run, os.path.join(workdir, "bingo.exe"), workdir, shots)

        # The name dialog comes before the main window, its offered name selected: typing
        # replaces it.
        dialog = game.wait_window(361, 180)
        time.sleep(1.0)
        game.shot("1-name-dialog.png")
        game.type(dialog, TYPED)
        time.sleep(0.3)
        game.shot("2-name-typed.png")
        game.key(dialog, "Return")

        main_window = game.wait_window(688, 426)
        time.sleep(0.5)
        game.shot("3-main-window.png")

        game.click(main_window, 24 + 44, 272 + 16)  # お～と
        game.answer_dialog()  # うん
        game.click(main_window, 264 + 68, 136 + 16)  # 始めるよ！
        game.answer_dialog()  # 開始するよ？ うん
        game.answer_dialog()  # 先っ！
        time.sleep(0.3)
        game.shot("4-started.png")
        # The cover hides the PC's card: white, where its cells are gray.
        assert game.pixel(main_window, 448 + 16, 56 + 16) == "255,255,255"

        ended = False
        for n in range(1, 26):
            x, y = cell_centre(n)
            game.click(main_window, x, y)
            time.sleep(0.2)
            if n == 6:
                game.shot("5-in-play.png")
                # A called cell is white on red.
                assert game.pixel(main_window, 24 + 2, 56 + 2) == "255,0,0"
            if game.dialog_open():
                time.sleep(0.3)
                game.shot("6-result.png")
                game.answer_dialog()
                ended = True
                break
        assert ended, "no result notice after 25 calls"
        time.sleep(0.3)
        game.shot("7-ended.png")

        # The close box (Alt+F4, the window manager's close) ends the program without a
        # question.
        game.key(main_window, "alt+F4")
        try:
            game.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise AssertionError("the close box did not end the program")

        log = open(os.path.join(workdir, "bingo.log"), "rb").read().decode("cp932")
        lines = log.split("\r\n")
        assert lines[0] == NAME + "さん\u3000Start!", lines[0]
        assert lines[1] == "Mod1", lines[1]
        assert lines[3].startswith("You:1-"), lines[3]
        assert lines[-2] == "終了", lines[-3:]
        assert lines[-3] in ("勝ち", "負け", "引き分け"), lines[-3]
        ini = open(os.path.join(workdir, "Bingo.ini"), "rb").read().decode("cp932")
        key = {"勝ち": "WIN", "負け": "LOSE", "引き分け": "DRAW"}[lines[-3]]
        assert f"NAME={NAME}\r\n" in ini, ini
        assert f"[MODE0]\r\n{key}=1\r\n" in ini, ini
        print("wine real window test passed:", lines[-3], "after", len(lines) - 6, "call lines")
    finally:
        if game:
            if game.proc.poll() is None:
                game.proc.kill()
            subprocess.run(["wineserver", "-k"], env=game.env, capture_output=True)
        display.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
