#!/usr/bin/python3
"""A whole game played by keys alone with the screen reader running: Orca itself, headless,
on a private session bus with its own accessibility bus, speaking through
speech-dispatcher and espeak-ng into libao's null output. What Orca says is read from its
debug log (its "SPEECH OUTPUT" lines) and checked against the game's log: every PC call
heard in order with its place on the card, the deciding one included; the player's own
placements and calls confirmed; the line count heard when it grows; the result once; no
covered number ever spoken; Orca's own Where Am I key, answered late by an Orca held
still a moment as on a loaded machine, never acting in the game; and, reviewing the
window after the game, the letters B I N G O that show, and no more.

usage: dbus-run-session -- orca_test.py BINGO_EXECUTABLE [KEEP_FOLDER]
With KEEP_FOLDER, Orca's log and the game's files stay there for a look by hand.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from real_window import (ACCESSIBLE, DIALOG, KEY_DELAY_MS, OUTCOMES, Display, Game,  # noqa: E402
                         accessibility_bus, read_log, stop, walk_card)

ORCA_START_WAIT = 120  # s: Orca takes 10 s or more to start on a busy machine
QUIET = 1.0            # s without a new line in Orca's log: it has said what it had to say
QUIET_LIMIT = 30       # s, the longest wait for that quiet

# Orca's own script, its debug log made line-buffered so the test reads it as it goes.
# Orca looks for every other process of the user named "orca" (a player's own screen
# reader among them): it refuses to start beside one, and with --replace it kills them
# all. The test's Orca is on a private bus and concerns no other, so it is told that
# there is none: it neither refuses nor kills.
ORCA = """import builtins, sys
log = sys.argv[-1]
_open = builtins.open
def line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)
builtins.open = line_buffered
sys.argv = ["orca"] + sys.argv[1:]
orca = {"__name__": "orca_of_the_test", "__file__": "/usr/bin/orca"}
with _open("/usr/bin/orca", encoding="utf-8") as f:
    exec(compile(f.read(), "/usr/bin/orca", "exec"), orca)
orca["otherOrcas"] = lambda: []
sys.exit(orca["main"]())
"""

# A process of the user named "orca", as a player's screen reader is: the test's Orca
# must leave it alone.
BYSTANDER = """import ctypes, time
ctypes.CDLL(None).prctl(15, b"orca", 0, 0, 0)  # PR_SET_NAME
time.sleep(3600)
"""


def spot(n):
    return "%d行%d列" % ((n - 1) // 5 + 1, (n - 1) % 5 + 1)


def complete_lines(marked):
    """Lines (rows, columns, diagonals) of the card 1..25 in reading order all marked."""
    lines = [[r * 5 + c + 1 for c in range(5)] for r in range(5)]
    lines += [[r * 5 + c + 1 for r in range(5)] for c in range(5)]
    lines += [[k * 6 + 1 for k in range(5)], [k * 4 + 5 for k in range(5)]]
    return sum(all(n in marked for n in line) for line in lines)


class Orca:
    def __init__(self, folder, env):
        self.log = os.path.join(folder, "orca.log")
        prefs = os.path.join(folder, "orca-prefs")
        os.makedirs(prefs)
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", "-c", ORCA, "-u", prefs, "--debug-file", self.log],
            env=env, stdout=open(os.path.join(folder, "orca.out"), "w"), stderr=subprocess.STDOUT)

    def text(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def speech(self):
        # "SPEECH OUTPUT: 'text'" and, after it, the voice's settings in braces (or None,
        # where Orca reads a review line in the default voice).
        return re.findall(r"SPEECH OUTPUT: '(.*)' ?(?:\{[^{}]*\}|None)$", self.text(), re.M)

    def wait_speech(self, what, timeout):
        end = time.time() + timeout
        while time.time() < end:
            if any(what in s for s in self.speech()):
                return
            if self.proc.poll() is not None:
                raise AssertionError("Orca ended: " + self.text()[-2000:])
            time.sleep(0.2)
        raise AssertionError(f"Orca did not say {what!r}; it said {self.speech()[-10:]}")

    def quiet(self):
        """Waits until Orca's log stops growing for a moment."""
        end = time.time() + QUIET_LIMIT
        size, since = -1, time.time()
        while time.time() < end:
            now = os.path.getsize(self.log) if os.path.exists(self.log) else 0
            if now != size:
                size, since = now, time.time()
            elif time.time() - since >= QUIET:
                return
            time.sleep(0.1)

    def stop(self):
        stop(self.proc)


def private_speech(home, env):
    """speech-dispatcher with espeak-ng, into libao's null output: Orca speaks as on a
    desktop, and nothing needs a sound card."""
    conf = os.path.join(home, ".config", "speech-dispatcher")
    shutil.copytree("/etc/speech-dispatcher", conf)
    with open(os.path.join(conf, "speechd.conf"), "a") as f:
        f.write('\nAudioOutputMethod "libao"\n'
                'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                'DefaultModule espeak-ng\nDefaultLanguage "ja"\n')
    with open(os.path.join(home, ".libao"), "w") as f:
        f.write("default_driver=null\n")
    return subprocess.Popen(["speech-dispatcher", "-s", "-t", "0", "-C", conf], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    exe = os.path.abspath(sys.argv[1])
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("run me under dbus-run-session, so the accessibility bus stays private")
    folder = os.path.abspath(keep) if keep else tempfile.mkdtemp(prefix="bingo-orca-")
    os.makedirs(folder, exist_ok=True)
    home = os.path.join(folder, "home")
    os.makedirs(home)
    runtime = os.path.join(folder, "run")
    os.makedirs(runtime, mode=0o700)
    display = Display()
    env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime,
               LANG="C.UTF-8", LC_ALL="C.UTF-8")
    helpers, orca, game = [], None, None
    try:
        helpers.append(accessibility_bus(env))
        helpers.append(private_speech(home, env))
        bystander = subprocess.Popen(["/usr/bin/python3", "-c", BYSTANDER])
        helpers.append(bystander)
        time.sleep(1.0)
        orca = Orca(folder, env)
        orca.wait_speech("Screen reader on.", ORCA_START_WAIT)
        orca.quiet()

        game_dir = os.path.join(folder, "game")
        os.makedirs(game_dir)
        shutil.copy(exe, game_dir)
        game = Game(display, [os.path.join(game_dir, os.path.basename(exe))], game_dir,
                    env=dict(env, **ACCESSIBLE))

        def key(*keys):
            display.xdo("key", "--clearmodifiers", "--delay", str(KEY_DELAY_MS), *keys)
            orca.quiet()

        game.wait_window(DIALOG)
        orca.wait_speech("あなたのお名前なんてぇの", 60)
        orca.quiet()
        key("Return")
        orca.wait_speech("あなたのカード 1行1列", 60)

        # Orca's table keys on the card, a table of its cells: a step to another row reads
        # the whole row (Orca's reading of rows in a table of the desktop).
        mark_table = len(orca.speech())
        key("Right", "Down")
        stepped = " ".join(orca.speech()[mark_table:])
        key("Up", "Left")
        assert all(f"あなたのカード 2行{k}列 空き" in stepped for k in range(1, 6)), stepped
        mark_card = len(orca.speech())

        # Place 1 to 25 row by row, by keys alone; the edge is heard on the way.
        key("Left")
        walk_card(key)
        key("Return")            # 始めるよ！ has the focus once the card is full
        game.wait_window(DIALOG)
        key("Return")            # 開始するよ？ うん
        key("Return")            # 先っ！
        # The questions' windows gone before the first call, so that a dialog seen after a
        # call is the result notice.
        game.wait_until("the questions closing", lambda: not game.dialog_open())
        mark_play = len(orca.speech())
        # A loaded machine: Orca is held still while its Where Am I key (keypad Enter)
        # comes, and answers late. It keeps the key; on the card the game would call the
        # cell under the cursor with it.
        os.kill(orca.proc.pid, signal.SIGSTOP)
        display.xdo("key", "KP_Enter")
        # Five times the bridge's own wait, and well inside the registry's 3 s for Orca.
        time.sleep(0.5)
        os.kill(orca.proc.pid, signal.SIGCONT)
        orca.quiet()
        where_am_i = orca.speech()[mark_play:]
        assert where_am_i, "Orca said nothing for its Where Am I key"
        assert not [line for line in read_log(game_dir) if line.startswith("You:")], \
            ("Orca's own key made a call", read_log(game_dir), where_am_i)
        mark_play = len(orca.speech())
        # Where Am I, answered in time, tells the cell's column and row of the card's
        # table; Orca keeps this key too.
        key("Up", "Up", "Up", "Up", "Home", "Right", "Down")
        mark_where = len(orca.speech())
        key("KP_Enter")
        where = " ".join(orca.speech()[mark_where:])
        assert "あなたのカード 2行2列" in where, where
        assert "column 2 of 5" in where and "row 2 of 5" in where, where
        assert not [line for line in read_log(game_dir) if line.startswith("You:")], \
            ("Orca's own key made a call", read_log(game_dir), where)
        key("Up", "Left")
        assert walk_card(key, stop=game.dialog_open), "no result notice"
        mark_notice = len(orca.speech())
        key("Return")
        orca.quiet()
        # The whole window read by Orca's flat review (keypad plus, twice).
        mark_review = len(orca.speech())
        key("KP_Add", "KP_Add")
        review = orca.speech()[mark_review:]

        said = orca.speech()
        log = read_log(game_dir)
        placing, play = said[mark_card:mark_play], said[mark_play:]
        print("\n".join(said[mark_card:]))

        # Every placement confirmed, with its place; the edge heard.
        for n in range(1, 26):
            assert any(f"{spot(n)}に {n} を置きました" in s for s in placing), n
        assert any("カードの端です" in s for s in placing), placing

        # The calls, in the log's order: the player's confirmed, the PC's with the place
        # of its number on the player's card (1 to 25 in reading order).
        expected, called = [], set()
        for line in log:
            if line.startswith(("You:", "PC:")):
                n = int(line.split("-")[1])
                if line.startswith("PC:"):
                    expected.append(f"PCが呼んだ数：{n} {spot(n)}")
                elif n in called:
                    expected.append(f"{n} は呼んであります")  # the call did nothing
                else:
                    expected.append(f"{n} を呼びました")
                called.add(n)
        # Orca says a notification as "notification TEXT."
        texts = [re.sub(r"^notification ", "", s).rstrip(". ") for s in play]
        heard = [t for t in texts if t in expected]
        # Each expected text in order, as a subsequence of what was heard.
        at = 0
        for e in expected:
            while at < len(heard) and heard[at] != e:
                at += 1
            assert at < len(heard), f"not heard in order: {e!r}; heard {heard}"
            at += 1

        # The line count, each time it grew, up to the count at the end.
        marked = {int(line.split("-")[1]) for line in log if line.startswith(("You:", "PC:"))}
        yours = complete_lines(marked)
        counts = [int(m) for s in play for m in re.findall(r"揃った列：(\d+)", s)]
        assert yours == 0 or yours in counts, (yours, counts)

        # The result once.
        outcome = next(line for line in log if line in OUTCOMES)
        results = [s for s in said if re.search(r"さん(の勝ち|の負け|と五分)です", s)]
        assert len(results) == 1, results

        # The letters that show, each with the count it stands for, read on review: the
        # ones for the player's lines and no more.
        letters = re.findall(r"([BINGO]) 揃った列：(\d)", " ".join(review))
        assert letters == [(c, str(k + 1)) for k, c in enumerate("BINGO"[:yours])], \
            (yours, letters, review)

        # No covered number: the PC's cells named only once the notice opened.
        for s in said[:mark_notice - 1]:
            assert not re.search(r"PCのカード \d行\d列 \d", s), s
        # Orca found every table it looked for (it logged an error where a card was a
        # table in name only).
        trouble = re.findall(r"^.*(?:ERROR|Exception).*[Tt]able.*$", orca.text(), re.M)
        assert not trouble, trouble[:5]
        assert bystander.poll() is None, "the test's Orca ended another process named orca"
        print(f"Orca test passed: {len(expected)} calls heard in order; "
              f"{len(counts)} line counts; result {outcome}; {len(letters)} letters on review; "
              f"Where Am I kept by a late Orca ({where_am_i[-1]!r}); "
              "another process named orca left alone")
    finally:
        if game is not None:
            game.stop()
        if orca is not None:
            orca.stop()
        stop(*reversed(helpers))
        display.close()
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
