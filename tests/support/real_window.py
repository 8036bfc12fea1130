"""The driver of every test that plays the game in real windows: Xvfb on a display it
picks itself, openbox managing the windows, xdotool for the keys and the mouse, one set of
timings, the window's places and the game's own names read from its headers.

Used by tests/realwindow (the Qt game), tests/windows (bingo.exe under wine) and
tests/package (the installed game). A test imports it with

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    import real_window
"""
import os
import re
import subprocess
import time

from game_headers import CLOSING_LINE, LOG_FILE, OUTCOMES, RECORD_FILE, TITLE  # noqa: F401

# The windows' client sizes and the places clicked, in client pixels as the form
# description gives them.
MAIN_WINDOW = (688, 426)
DIALOG = (361, 180)
AUTO_BUTTON = (24 + 44, 272 + 16)   # お～と
START_BUTTON = (264 + 68, 136 + 16)  # 始めるよ！


def cell_centre(n, left=24):
    """The centre of cell n (1 to 25) of the player's card; left=448 for the PC's."""
    return left + 40 * ((n - 1) % 5) + 16, 56 + 40 * ((n - 1) // 5) + 16


def walk_card(key, press="Return", stop=None):
    """Plays the card by keys alone, as a keyboard player does: from the cursor on the
    first cell, `press` on each cell in reading order, Right along a row, Down and Home
    to the next. `key(*names)` sends keys; after each press, `stop()` (if given) may say
    the walk is over. True if it did; False once every cell was pressed."""
    for n in range(25):
        key(press)
        if stop is not None and stop():
            return True
        if n % 5 < 4:
            key("Right")
        elif n < 24:
            key("Down", "Home")
    return False


# One set of timings for every real-window test. Waits end as soon as what they wait
# for shows, so their limits are generous: the first window of a program under wine, or
# right after a package build on a busy machine, has taken more than 20 s.
KEY_DELAY_MS = 80        # between the keys xdotool types
FIRST_WINDOW_WAIT = 120  # s, for the program's first window
WINDOW_WAIT = 60         # s, for any later window
CLOSE_WAIT = 20          # s, for a dialog to go once answered
FIRST_SETTLE = 1.0       # s, after the program's first window shows, before typing into it
SETTLE = 0.3             # s, after a window shows, before it takes keys or is photographed
AFTER_CLICK = 0.15       # s, after a click, for its handler to run
POLL = 0.05              # s, between looks


def stop(*procs):
    """Ends each process in turn: asked first, killed after 5 s."""
    for p in procs:
        if p.poll() is None:
            p.terminate()
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def run(*args, env=None, check=True):
    return subprocess.run(args, env=env, check=check, capture_output=True, text=True).stdout


class Display:
    """Xvfb on a free display of its own choosing (-displayfd), with openbox on it:
    frames, transient dialogs and minimizing behave as on a desktop only when a window
    manager runs. `env` is the environment to start programs on it with."""

    def __init__(self, width=1280, height=1024):
        self.size = (width, height)
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=[w], stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                os.close(r)
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(r)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        # On a loaded machine openbox has been seen to give up at its start: it is
        # started again, up to three times, within one minute in all.
        self.wm = None
        starts, end = 0, time.time() + 60
        while "_NET_SUPPORTING_WM_CHECK(WINDOW)" not in run(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=self.env, check=False):
            if self.wm is None or self.wm.poll() is not None:
                if starts == 3 or time.time() > end:
                    self.close()
                    raise RuntimeError("openbox did not start")
                starts += 1
                self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            elif time.time() > end:
                self.close()
                raise RuntimeError("openbox did not start")
            time.sleep(POLL)

    def xdo(self, *args):
        return run("xdotool", *args, env=self.env, check=False)

    def close(self):
        stop(*[p for p in (self.wm, self.xvfb) if p is not None])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Game:
    """A program on the display, and its windows seen through the window manager.
    `command` is its argument list; `env` replaces the display's environment (it must
    name the display)."""

    def __init__(self, display, command, cwd, env=None, shots=None):
        self.display = display
        self.env = env if env is not None else display.env
        self.shots = shots
        self.proc = subprocess.Popen(command, cwd=cwd, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.seen_window = False

    def xdo(self, *args):
        return self.display.xdo(*args)

    def prop(self, wid, name):
        return run("xprop", "-id", wid, name, env=self.display.env, check=False)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()

    def windows(self):
        """Visible windows of the game: (id, width, height)."""
        found = []
        for wid in self.xdo("search", "--onlyvisible", "--name", TITLE).split():
            geo = self.xdo("getwindowgeometry", "--shell", wid)
            values = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            if "WIDTH" in values:
                found.append((wid, int(values["WIDTH"]), int(values["HEIGHT"])))
        return found

    def wait_window(self, size, timeout=None):
        """The id of a visible window of that client size, once it shows and has settled."""
        first = not self.seen_window
        end = time.time() + (timeout or (FIRST_WINDOW_WAIT if first else WINDOW_WAIT))
        while time.time() < end:
            if self.proc.poll() is not None:
                raise AssertionError("the game ended early: " + self.proc.stderr.read().decode(
                    errors="replace"))
            for wid, w, h in self.windows():
                if (w, h) == tuple(size):
                    self.seen_window = True
                    time.sleep(FIRST_SETTLE if first else SETTLE)
                    return wid
            time.sleep(POLL)
        raise AssertionError(f"no {size[0]}x{size[1]} window titled {TITLE}: {self.windows()}")

    def wait_until(self, what, condition, timeout=WINDOW_WAIT):
        end = time.time() + timeout
        while not condition():
            if time.time() > end:
                raise AssertionError("timed out: " + what)
            time.sleep(POLL)

    def dialog_open(self):
        return any((w, h) == DIALOG for _, w, h in self.windows())

    def key(self, wid, *keys):
        self.xdo("windowfocus", "--sync", wid)
        self.xdo("key", "--clearmodifiers", "--delay", str(KEY_DELAY_MS), *keys)

    def type(self, wid, text):
        self.xdo("windowfocus", "--sync", wid)
        self.xdo("type", "--delay", str(KEY_DELAY_MS), text)

    def click(self, wid, point, repeat=1):
        self.xdo("mousemove", "--window", wid, str(point[0]), str(point[1]))
        self.xdo("click", "--repeat", str(repeat), "--delay", str(KEY_DELAY_MS), "1")
        time.sleep(AFTER_CLICK)

    def answer_dialog(self, key="Return"):
        """Answers the open question with a key (Return: its focused left button) and
        waits until its window has gone (the next question is a window of its own)."""
        wid = self.wait_window(DIALOG)
        self.key(wid, key)
        self.wait_until("the dialog closing",
                        lambda: wid not in (w for w, _, _ in self.windows()), CLOSE_WAIT)

    def transient_for(self, wid):
        """The window a window is transient for, as a decimal id, or None."""
        out = self.prop(wid, "WM_TRANSIENT_FOR")
        return str(int(out.split("#")[1].split()[0], 16)) if "#" in out else None

    def iconic(self, wid):
        return "Iconic" in self.prop(wid, "WM_STATE")

    def frame(self, wid):
        """The window's outer rectangle on the screen, its frame included."""
        geo = dict(line.split("=", 1) for line in self.xdo("getwindowgeometry", "--shell", wid).split()
                   if "=" in line)
        extents = self.prop(wid, "_NET_FRAME_EXTENTS")
        left, right, top, bottom = ([int(v) for v in extents.split("=")[1].split(",")]
                                    if "=" in extents else (0, 0, 0, 0))
        return (int(geo["X"]) - left, int(geo["Y"]) - top,
                int(geo["WIDTH"]) + left + right, int(geo["HEIGHT"]) + top + bottom)

    def pixel(self, wid, point):
        """The colour at a point of a window's client area, as 'r,g,b'."""
        out = run("import", "-window", wid, "-crop", f"1x1+{point[0]}+{point[1]}", "-depth", "8",
                  "txt:-", env=self.display.env)
        colour = out.splitlines()[-1].split("(")[1].split(")")[0]
        return ",".join(str(round(float(v))) for v in colour.split(",")[:3])

    def shot(self, name):
        if self.shots:
            time.sleep(SETTLE)
            run("import", "-window", "root", os.path.join(self.shots, name), env=self.display.env)

    # The steps of a game, as every real-window test plays them.

    def enter_name(self, name):
        """Types the name into the name dialog, which comes first with its offered name
        selected (typing replaces it), and confirms it; returns the main window."""
        dialog = self.wait_window(DIALOG)
        self.shot("1-name-dialog.png")
        self.type(dialog, name)
        self.shot("2-name-typed.png")
        self.key(dialog, "Return")
        main_window = self.wait_window(MAIN_WINDOW)
        self.shot("3-main-window.png")
        return main_window

    def start_game(self, main_window, before_answering_auto=None):
        """An auto-filled card, the start confirmed, the player calling first."""
        self.click(main_window, AUTO_BUTTON)
        if before_answering_auto:
            before_answering_auto(self.wait_window(DIALOG))
        self.answer_dialog()  # うん
        self.click(main_window, START_BUTTON)
        self.answer_dialog()  # 開始するよ？ うん
        self.answer_dialog()  # 先っ！
        self.shot("4-started.png")

    def call_until_result(self, main_window, cells, after_call=None):
        """Calls the cells in turn until the result notice shows, answers it and returns
        how many were called; after_call(n) runs after the call of cell n."""
        for count, n in enumerate(cells, 1):
            self.click(main_window, cell_centre(n))
            if after_call:
                after_call(n)
            if self.dialog_open():
                self.shot("5-result.png")
                self.answer_dialog()
                self.shot("6-ended.png")
                return count
        raise AssertionError(f"no result notice after calls of {list(cells)}")


# What a screen reader's tests need: the game with Qt's AT-SPI bridge switched on, the
# accessibility bus of the test's own session, and GLib's loop, from which pyatspi calls
# its listeners.
ACCESSIBLE = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
              "QT_QPA_PLATFORM": "xcb"}


def accessibility_bus(env=None):
    """Starts the accessibility bus of this session only (the registry starts on it by
    itself) and returns its launcher, to be stopped at the end."""
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return bus


def pump(seconds=0.15):
    """Runs GLib's main loop for a while, so that pyatspi's events and listeners come."""
    from gi.repository import GLib
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def read_log(folder):
    with open(os.path.join(folder, LOG_FILE), "rb") as f:
        return f.read().decode("cp932").split("\r\n")


def read_record(folder):
    with open(os.path.join(folder, RECORD_FILE), "rb") as f:
        return f.read()


def check_game_files(folder, name, mode_line="Mod1", section="MODE0", first_cell=1):
    """The log and the record of one whole game the player opened with first_cell, in a
    fresh folder; returns the result's log line."""
    lines = read_log(folder)
    assert lines[0] == name + "さん\u3000Start!", lines[0]
    assert lines[1] == mode_line, lines[1]
    assert re.fullmatch(r"[A-Y]{25}", lines[2]) and len(set(lines[2])) == 25, lines[2]
    assert lines[3].startswith(f"You:{first_cell}-"), lines[3]
    assert lines[-3] in OUTCOMES and lines[-2] == CLOSING_LINE and lines[-1] == "", lines[-3:]
    ini = read_record(folder).decode("cp932")
    assert f"NAME={name}\r\n" in ini, ini
    assert f"[{section}]\r\n{OUTCOMES[lines[-3]]}=1\r\n" in ini, ini
    return lines[-3]
