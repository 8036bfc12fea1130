#!/usr/bin/python3
"""Fuzzes the real game over its accessibility bus: random and malformed AT-SPI calls
(any interface, any method, wrong and missing arguments, arrays and structs where
integers belong, INT32 extremes) to the game's objects and to paths it has not, for a
fixed time. Every call must be answered, with a result or an error, within CALL_WAIT;
the game must not die. A game that ends by itself (a call pressed its close button) is
started again.

The calls that once killed or froze the game come first, on every object that takes
them, so that a run fails on them whatever the random calls find.

usage: dbus-run-session -- atspi_fuzz.py BINGO_EXECUTABLE
BINGO_FUZZ_SECONDS (default 30) is how long; BINGO_FUZZ_SEED makes a run repeatable.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from real_window import ACCESSIBLE, Display, accessibility_bus, stop  # noqa: E402

import gi  # noqa: E402

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

CALL_WAIT_MS = 5000  # an answer later than this counts as none
START_WAIT = 60      # s, for the game to appear on the bus
ROOT = "/org/a11y/atspi/accessible/root"
PREFIX = "/org/a11y/atspi/accessible/"
INT_MIN, INT_MAX, UINT_MAX = -2**31, 2**31 - 1, 2**32 - 1

A = "org.a11y.atspi."
# What each interface's methods take, as the game's callers know it; the fuzzer bends
# these. Properties are asked through org.freedesktop.DBus.Properties.
METHODS = {
    A + "Accessible": {
        "GetChildAtIndex": "i", "GetChildren": "", "GetIndexInParent": "", "GetRelationSet": "",
        "GetRole": "", "GetRoleName": "", "GetLocalizedRoleName": "", "GetState": "",
        "GetAttributes": "", "GetApplication": "", "GetInterfaces": ""},
    A + "Component": {
        "Contains": "iiu", "GetAccessibleAtPoint": "iiu", "GetExtents": "u", "GetPosition": "u",
        "GetSize": "", "GetLayer": "", "GetMDIZOrder": "", "GrabFocus": "", "GetAlpha": "",
        "SetExtents": "iiiiu", "SetPosition": "iiu", "SetSize": "ii", "ScrollTo": "u",
        "ScrollToPoint": "uii"},
    A + "Text": {
        "GetStringAtOffset": "iu", "GetText": "ii", "SetCaretOffset": "i",
        "GetTextBeforeOffset": "iu", "GetTextAtOffset": "iu", "GetTextAfterOffset": "iu",
        "GetCharacterAtOffset": "i", "GetAttributeValue": "is", "GetAttributes": "i",
        "GetDefaultAttributes": "", "GetCharacterExtents": "iu", "GetOffsetAtPoint": "iiu",
        "GetNSelections": "", "GetSelection": "i", "AddSelection": "ii", "RemoveSelection": "i",
        "SetSelection": "iii", "GetRangeExtents": "iiu", "GetBoundedRanges": "iiiiuuu",
        "GetAttributeRun": "ib", "GetDefaultAttributeSet": "", "ScrollSubstringTo": "iiu",
        "ScrollSubstringToPoint": "iiuii"},
    A + "EditableText": {
        "SetTextContents": "s", "InsertText": "isi", "CopyText": "ii", "CutText": "ii",
        "DeleteText": "ii", "PasteText": "i"},
    A + "Action": {
        "GetDescription": "i", "GetName": "i", "GetLocalizedName": "i", "GetKeyBinding": "i",
        "GetActions": "", "DoAction": "i"},
    A + "Value": {},
    A + "Selection": {
        "GetSelectedChild": "i", "SelectChild": "i", "DeselectSelectedChild": "i",
        "IsChildSelected": "i", "SelectAll": "", "ClearSelection": "", "DeselectChild": "i"},
    A + "Table": {
        "GetAccessibleAt": "ii", "GetIndexAt": "ii", "GetRowAtIndex": "i", "GetColumnAtIndex": "i",
        "GetRowDescription": "i", "GetColumnDescription": "i", "GetRowExtentAt": "ii",
        "GetColumnExtentAt": "ii", "GetRowHeader": "i", "GetColumnHeader": "i",
        "GetSelectedRows": "", "GetSelectedColumns": "", "IsRowSelected": "i",
        "IsColumnSelected": "i", "IsSelected": "ii", "AddRowSelection": "i",
        "AddColumnSelection": "i", "RemoveRowSelection": "i", "RemoveColumnSelection": "i",
        "GetRowColumnExtentsAtIndex": "i"},
    A + "TableCell": {"GetRowHeaderCells": "", "GetColumnHeaderCells": "",
                      "GetRowColumnSpan": ""},
    A + "Image": {"GetImageExtents": "u", "GetImagePosition": "u", "GetImageSize": ""},
    A + "Document": {"GetLocale": "", "GetAttributeValue": "s", "GetAttributes": ""},
    A + "Hypertext": {"GetNLinks": "", "GetLink": "i", "GetLinkIndex": "i"},
    A + "Hyperlink": {"GetObject": "i", "GetURI": "i", "IsValid": ""},
    A + "Collection": {"GetMatches": "(aiia{ss}iaiiasib)uib", "GetActiveDescendant": ""},
    A + "Application": {"GetLocale": "u", "RegisterEventListener": "s",
                        "DeregisterEventListener": "s", "GetApplicationBusAddress": ""},
    A + "Cache": {"GetItems": ""},
    A + "Socket": {"Embed": "(so)", "Unembed": "(so)"},
    "org.freedesktop.DBus.Properties": {"Get": "ss", "Set": "ssv", "GetAll": "s"},
    "org.freedesktop.DBus.Introspectable": {"Introspect": ""},
    "org.freedesktop.DBus.Peer": {"Ping": "", "GetMachineId": ""},
    "org.example.Nothing": {"Nothing": "", "GetRole": "i"},
}
PROPERTIES = {
    A + "Accessible": ["Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId",
                       "HelpText"],
    A + "Application": ["ToolkitName", "Version", "AtspiVersion", "Id"],
    A + "Text": ["CharacterCount", "CaretOffset"],
    A + "Value": ["MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"],
    A + "Table": ["NRows", "NColumns", "Caption", "Summary", "NSelectedRows",
                  "NSelectedColumns"],
    A + "TableCell": ["ColumnSpan", "Position", "RowSpan", "Table"],
    A + "Action": ["NActions"],
    A + "Document": ["CurrentPageNumber", "PageCount"],
    A + "Hyperlink": ["NAnchors", "StartIndex", "EndIndex"],
    A + "Image": ["ImageDescription", "ImageLocale"],
    A + "Selection": ["NSelectedChildren"],
}

# Values of a type that a careless callee mishandles: extremes, signs, emptiness.
SAMPLES = {
    "i": lambda r: r.choice([INT_MIN, INT_MIN + 1, -2, -1, 0, 1, 2, 3, 7, 24, 25, 100, INT_MAX,
                             r.randint(INT_MIN, INT_MAX)]),
    "u": lambda r: r.choice([0, 1, 2, 3, 4, 6, 7, 100, INT_MAX, UINT_MAX, r.randint(0, UINT_MAX)]),
    "n": lambda r: r.choice([-32768, -1, 0, 32767]),
    "x": lambda r: r.choice([-2**63, -1, 0, 2**63 - 1]),
    "d": lambda r: r.choice([0.0, -1.0, 1e308, float("nan"), float("inf")]),
    "b": lambda r: r.choice([True, False]),
    "y": lambda r: r.choice([0, 255]),
    "s": lambda r: r.choice(["", "org.a11y.atspi.Accessible", "Name", "Id", "a" * 5000, "名前",
                             "org.a11y.atspi.Text", "CharacterCount", "x:y;z"]),
    "o": lambda r: r.choice(["/", ROOT, PREFIX + "0"]),
    "ai": lambda r: r.choice([[], [INT_MIN, INT_MAX], list(range(40))]),
    "au": lambda r: r.choice([[], [UINT_MAX]]),
    "as": lambda r: r.choice([[], ["", "Name"]]),
    "a{ss}": lambda r: r.choice([{}, {"a": "b"}]),
    "(ii)": lambda r: (r.choice([INT_MIN, 0]), r.choice([0, INT_MAX])),
    "(iii)": lambda r: (0, -1, INT_MAX),
    "(so)": lambda r: (r.choice(["", ":1.0"]), r.choice(["/", ROOT])),
    "a(so)": lambda r: r.choice([[], [("", "/")]]),
    "v": lambda r: r.choice([GLib.Variant("i", INT_MIN), GLib.Variant("s", "x"),
                             GLib.Variant("ai", [1, 2]), GLib.Variant("(ii)", (1, 2)),
                             GLib.Variant("d", 1.5), GLib.Variant("v", GLib.Variant("i", 1))]),
    "(aiia{ss}iaiiasib)": lambda r: ([], 0, {}, 0, [], 0, [], 0, False),
}
STRANGERS = ["ai", "(ii)", "s", "v", "a{ss}", "x", "d", "au", "(so)", "b", "as", "u", "i"]


def split_signature(sig):
    """The complete types of a signature, one per argument."""
    out, i = [], 0
    while i < len(sig):
        j = i
        while sig[j] == "a":
            j += 1
        if sig[j] in "({":
            depth, k = 0, j
            while True:
                depth += sig[k] in "({"
                depth -= sig[k] in ")}"
                k += 1
                if depth == 0:
                    break
            j = k
        else:
            j += 1
        out.append(sig[i:j])
        i = j
    return out


def body(types, values):
    return GLib.Variant.new_tuple(*[GLib.Variant(t, v) for t, v in zip(types, values)])


class Fuzzer:
    def __init__(self, exe, workdir, display, rng):
        self.exe, self.workdir, self.display, self.rng = exe, workdir, display, rng
        self.game = None
        self.calls = 0
        self.starts = 0
        self.failures = {}  # shape -> (what happened, an example)
        self.results = 0
        self.errors_seen = {}  # error name -> how many
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, GLib.VariantType("(s)"), 0, 5000).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)

    # --- the game
    def start(self):
        self.stop()
        self.starts += 1
        home = os.path.join(self.workdir, "run%d" % self.starts)
        os.makedirs(home)
        game_exe = os.path.join(home, "bingo")
        shutil.copy(self.exe, game_exe)
        env = dict(os.environ, DISPLAY=self.display.name, HOME=home, **ACCESSIBLE)
        # The game's own warnings go to a file: a full pipe would stop it.
        self.errors = open(os.path.join(home, "stderr.txt"), "wb")
        self.game = subprocess.Popen([game_exe], cwd=home, env=env, stdout=subprocess.DEVNULL,
                                     stderr=self.errors)
        end = time.time() + START_WAIT
        self.name = None
        while time.time() < end and self.game.poll() is None:
            self.name = self.bus_name()
            if self.name and self.answers(ROOT):
                break
            self.name = None
            time.sleep(0.2)
        if not self.name:
            raise AssertionError("the game did not come onto the accessibility bus")
        self.paths = []
        self.refresh_paths()

    def stop(self):
        if self.game is not None:
            if self.game.poll() is None:
                self.game.kill()
            self.game.wait()
            self.errors.close()
            self.game = None

    def bus_name(self):
        names = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "ListNames", None,
                                   GLib.VariantType("(as)"), 0, 5000).unpack()[0]
        for n in names:
            if not n.startswith(":"):
                continue
            try:
                pid = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                         GLib.Variant("(s)", (n,)), GLib.VariantType("(u)"), 0,
                                         5000).unpack()[0]
            except GLib.Error:
                continue
            if pid == self.game.pid:
                return n
        return None

    def plain(self, path, interface, method, args=None, reply=None):
        """A well-formed call, for finding the way: its result, or None."""
        try:
            return self.bus.call_sync(self.name, path, interface, method, args,
                                      GLib.VariantType(reply) if reply else None, 0,
                                      CALL_WAIT_MS).unpack()
        except GLib.Error:
            return None

    def answers(self, path):
        return self.plain(path, A + "Accessible", "GetRole", None, "(u)") is not None

    def refresh_paths(self):
        """The game's objects as they are now, each with the interfaces it says it has."""
        found, queue = {}, [ROOT]
        while queue and len(found) < 400:
            path = queue.pop()
            if path in found:
                continue
            interfaces = self.plain(path, A + "Accessible", "GetInterfaces", None, "(as)")
            found[path] = interfaces[0] if interfaces else []
            children = self.plain(path, A + "Accessible", "GetChildren", None, "(a(so))")
            for _, child in (children[0] if children else []):
                if child.startswith(PREFIX):
                    queue.append(child)
        if len(found) > 1:
            self.paths = sorted(found.items())

    # --- one call
    def call(self, path, interface, member, types, values, shape):
        self.calls += 1
        message = Gio.DBusMessage.new_method_call(self.name, path, interface, member)
        if types:
            message.set_body(body(types, values))
        example = "%s %s.%s(%s)" % (path, interface, member, ", ".join(map(repr, values)))
        try:
            reply, _ = self.bus.send_message_with_reply_sync(
                message, Gio.DBusSendMessageFlags.NONE, CALL_WAIT_MS, None)
            unanswered = False
            if reply.get_message_type() == Gio.DBusMessageType.ERROR:
                self.errors_seen[reply.get_error_name()] = self.errors_seen.get(
                    reply.get_error_name(), 0) + 1
            else:
                self.results += 1
        except GLib.Error as e:
            if not e.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                raise
            unanswered = True
        time.sleep(0.002)
        status = self.game.poll()
        if status is None and not unanswered:
            return
        if status == 0:
            # Ended as a player ends it (a close button pressed by an action).
            self.start()
            return
        what = ("died (signal %d)" % -status if status and status < 0 else
                "exited with %s" % status if status is not None else
                "left the call unanswered for %d s" % (CALL_WAIT_MS // 1000))
        if shape not in self.failures:
            print("FAILURE: the game %s on %s" % (what, example), flush=True)
        self.failures.setdefault(shape, (what, example))
        self.start()

    # --- what to call
    def known_shapes(self):
        """The calls that once killed or froze the game."""
        texts = [p for p, i in self.paths if A + "Text" in i]
        assert texts, "no object with a text interface (the name field)"
        field = texts[0]
        plan = [
            (ROOT, A + "Accessible", "GetChildAtIndex", [], []),
            (ROOT, "org.freedesktop.DBus.Properties", "GetAll", ["s"], [A + "Accessible"]),
            (ROOT, "org.freedesktop.DBus.Properties", "Set", ["s", "s", "v"],
             [A + "Application", "Id", GLib.Variant("i", 7)]),
            (ROOT, "org.freedesktop.DBus.Properties", "Set", ["s", "s", "v"],
             [A + "Application", "Id", GLib.Variant("(ii)", (1, 2))]),
            (ROOT, "org.freedesktop.DBus.Properties", "Get", ["s"], [A + "Accessible"]),
            (ROOT, A + "Accessible", "GetChildAtIndex", ["ai"], [[0, 1]]),
            (ROOT, A + "Accessible", "GetChildAtIndex", ["(ii)"], [(0, 1)]),
            (field, A + "Text", "GetRangeExtents", ["i", "i", "u"], [INT_MIN, 0, 0]),
            (field, A + "Text", "GetBoundedRanges", list("iiiiuuu"), [0, 0, 100, 100, 0, 0, 0]),
            (field, A + "Text", "GetText", [], []),
            (field, A + "Text", "GetTextAtOffset", ["(ii)", "u"], [(0, 1), 1]),
            (field, A + "Text", "GetCharacterExtents", ["ai", "u"], [[1], 0]),
        ]
        # Each method with its arguments missing, on an object that has its interface.
        for interface, methods in METHODS.items():
            path = next((p for p, i in self.paths if interface in i), ROOT)
            for member, sig in methods.items():
                if sig:
                    plan.append((path, interface, member, [], []))
        return plan

    def random_call(self):
        r = self.rng
        roll = r.random()
        offered = []
        if roll < 0.08:
            path = r.choice([ROOT, PREFIX[:-1], PREFIX + "1", PREFIX + "4294967295", PREFIX + "x",
                             ROOT + "/0", "/", "/org/a11y/atspi/cache", PREFIX + "_1"])
        else:
            path, offered = r.choice(self.paths)
        # Mostly an interface the object has, where the calls go deepest.
        offered = [i for i in offered if i in METHODS]
        if offered and r.random() < 0.7:
            interface = r.choice(offered + ["org.freedesktop.DBus.Properties"])
        else:
            interface = r.choice(list(METHODS))
        methods = METHODS[interface] or {"Nothing": ""}
        if r.random() < 0.1:
            # A method of another interface under this one's name.
            other = METHODS[r.choice(list(METHODS))] or {"Nothing": ""}
            member = r.choice(list(other))
            sig = other[member]
        else:
            member = r.choice(list(methods))
            sig = methods[member]
        types = split_signature(sig)
        values = [SAMPLES[t](r) for t in types]
        if interface == "org.freedesktop.DBus.Properties" and types[:1] == ["s"]:
            iface = r.choice(list(PROPERTIES) + ["org.example.Nothing", ""])
            values[0] = iface
            if types[1:2] == ["s"]:
                values[1] = r.choice(PROPERTIES.get(iface, ["Name"]) + ["", "Nothing"])
        mutation = r.random()
        if mutation < 0.25 and types:
            # Arguments missing.
            keep = r.randrange(len(types))
            types, values = types[:keep], values[:keep]
        elif mutation < 0.5 and types:
            # One argument of another type.
            k = r.randrange(len(types))
            types[k] = r.choice(STRANGERS)
            values[k] = SAMPLES[types[k]](r)
        elif mutation < 0.6:
            # One too many.
            t = r.choice(STRANGERS)
            types.append(t)
            values.append(SAMPLES[t](r))
        shape = "%s.%s(%s)" % (interface, member, "".join(types))
        return path, interface, member, types, values, shape

    def answer(self, path, interface, member, types, values):
        """A call's reply: (error name or None, result)."""
        message = Gio.DBusMessage.new_method_call(self.name, path, interface, member)
        if types:
            message.set_body(body(types, values))
        self.calls += 1
        reply, _ = self.bus.send_message_with_reply_sync(
            message, Gio.DBusSendMessageFlags.NONE, CALL_WAIT_MS, None)
        if reply.get_message_type() == Gio.DBusMessageType.ERROR:
            return reply.get_error_name(), None
        return None, reply.get_body().unpack() if reply.get_body() else ()

    def tables(self):
        """The cards' tables, once the name question is answered (by its button's action)."""
        for _ in range(50):
            tables = [p for p, i in self.paths if A + "Table" in i]
            if len(tables) >= 2:
                return tables
            for path, interfaces in self.paths:
                if A + "Action" not in interfaces:
                    continue
                name = self.plain(path, "org.freedesktop.DBus.Properties", "Get",
                                  GLib.Variant("(ss)", (A + "Accessible", "Name")), "(v)")
                if name and name[0] == "進むよ":
                    self.plain(path, A + "Action", "DoAction", GLib.Variant("(i)", (0,)))
            time.sleep(0.2)
            self.refresh_paths()
        raise AssertionError("the cards' tables never came onto the bus: %s" % self.paths)

    def table_calls(self):
        """Every table call with its arguments in range is answered with a result; every
        one out of range is refused, and the game lives on."""
        refused, wrong = 0, []
        for path in self.tables():
            rows = self.answer(path, "org.freedesktop.DBus.Properties", "Get", ["s", "s"],
                               [A + "Table", "NRows"])[1][0]
            columns = self.answer(path, "org.freedesktop.DBus.Properties", "Get", ["s", "s"],
                                  [A + "Table", "NColumns"])[1][0]
            assert (rows, columns) == (5, 5), (path, rows, columns)
            for member, sig in METHODS[A + "Table"].items():
                # A cell's index runs over the 25 cells; a row or a column over 5.
                end = 25 if member.endswith("AtIndex") else 5
                good = [[end - 1] * len(sig), [0] * len(sig)]
                bad = [[v if k == j else 0 for k in range(len(sig))]
                       for j in range(len(sig)) for v in (-1, end, INT_MIN, INT_MAX)]
                for values in good:
                    error, _ = self.answer(path, A + "Table", member, list(sig), values)
                    if error:
                        wrong.append("%s%s refused: %s" % (member, values, error))
                for values in bad:
                    error, _ = self.answer(path, A + "Table", member, list(sig), values)
                    if error != "org.freedesktop.DBus.Error.InvalidArgs":
                        wrong.append("%s%s answered: %s" % (member, values, error))
                    refused += 1
            for name in PROPERTIES[A + "Table"]:
                error, _ = self.answer(path, "org.freedesktop.DBus.Properties", "Get",
                                       ["s", "s"], [A + "Table", name])
                if error:
                    wrong.append("%s refused: %s" % (name, error))
            assert self.game.poll() is None, "the game died of a table call"
        assert not wrong, wrong
        print("table calls: each answered in range, %d out of range refused" % refused,
              flush=True)

    def run(self, seconds):
        self.start()
        for path, interface, member, types, values in self.known_shapes():
            shape = "%s.%s(%s)" % (interface, member, "".join(types))
            self.call(path, interface, member, types, values, shape)
        # The cards' tables, on the main window behind the name question.
        self.table_calls()
        end = time.time() + seconds
        last_refresh = time.time()
        while time.time() < end:
            self.call(*self.random_call())
            if time.time() - last_refresh > 3:
                self.refresh_paths()
                last_refresh = time.time()


def main():
    exe = os.path.abspath(sys.argv[1])
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("run me under dbus-run-session, so the accessibility bus stays private")
    seconds = float(os.environ.get("BINGO_FUZZ_SECONDS", "30"))
    seed = int(os.environ.get("BINGO_FUZZ_SEED", str(random.randrange(2**32))))
    print("seed %d (BINGO_FUZZ_SEED repeats this run), %g s" % (seed, seconds), flush=True)
    display = Display()
    workdir = tempfile.mkdtemp(prefix="bingo-atspi-fuzz-")
    helpers = [accessibility_bus()]
    fuzzer = None
    try:
        fuzzer = Fuzzer(exe, workdir, display, random.Random(seed))
        fuzzer.run(seconds)
        print("%d calls, %d game starts, %d failing call shapes"
              % (fuzzer.calls, fuzzer.starts, len(fuzzer.failures)), flush=True)
        print("answered with a result %d times; with errors: %s" % (fuzzer.results, ", ".join(
            "%s %d" % (e.rsplit(".", 1)[-1], n) for e, n in sorted(fuzzer.errors_seen.items()))))
        for shape, (what, example) in sorted(fuzzer.failures.items()):
            print("  %s: %s, e.g. %s" % (shape, what, example[:300]))
        if fuzzer.failures:
            sys.exit(1)
    finally:
        if fuzzer is not None:
            fuzzer.stop()
        stop(*reversed(helpers))
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
