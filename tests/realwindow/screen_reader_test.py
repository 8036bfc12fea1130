#!/usr/bin/python3
"""Reads the real game as a screen reader does, through AT-SPI, while a whole game is
played by key presses alone: the game under Xvfb and openbox, on a private session bus
with its own accessibility bus, Qt's AT-SPI bridge switched on, read with pyatspi.

Checks every control's name and state, that the covered card gives away nothing, that
questions are dialogs that say what they ask, and that the PC's calls and the game's
end are announced.

usage: dbus-run-session -- screen_reader_test.py BINGO_EXECUTABLE
"""
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from real_window import (ACCESSIBLE, CLOSING_LINE, KEY_DELAY_MS, TITLE, Display, Game,  # noqa: E402
                         accessibility_bus, pump, read_log, stop, walk_card)


def main():
    exe = os.path.abspath(sys.argv[1])
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("run me under dbus-run-session, so the accessibility bus stays private")
    display = Display()
    os.environ["DISPLAY"] = display.name
    os.environ.pop("QT_QPA_PLATFORM", None)
    helpers = []
    workdir = tempfile.mkdtemp(prefix="bingo-a11y-")
    game = None
    try:
        helpers.append(accessibility_bus())

        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        import pyatspi

        heard = []  # (event type, role name, name, detail1: 1 for a state set)

        def on_event(event):
            try:
                heard.append((event.type, event.source.getRoleName(), event.source.name or "",
                              event.detail1))
            except Exception:
                pass

        pyatspi.Registry.registerEventListener(
            on_event, "object:state-changed:showing", "object:state-changed:focused",
            "object:property-change:accessible-name")

        game_exe = os.path.join(workdir, "bingo")
        shutil.copy(exe, game_exe)
        env = dict(os.environ, **ACCESSIBLE)
        game = Game(display, [game_exe], workdir, env=env).proc

        def app():
            # The game's application: the one whose window bears the game's title.
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is None:
                    continue
                for k in range(a.childCount):
                    w = a.getChildAtIndex(k)
                    if w is not None and w.name == TITLE:
                        return a
            return None

        def fresh(obj):
            Atspi.Accessible.clear_cache(obj)
            return obj

        def walk(obj):
            yield obj
            for i in range(obj.childCount):
                child = obj.getChildAtIndex(i)
                if child is not None:
                    yield from walk(child)

        def find(pred, timeout=15.0):
            end = time.time() + timeout
            while time.time() < end:
                a = app()
                if a is not None:
                    fresh(a)
                    for obj in walk(a):
                        if pred(obj):
                            return obj
                if game.poll() is not None:
                    raise AssertionError("the game ended: " + game.stderr.read().decode())
                pump(0.1)
            raise AssertionError("not found")

        def showing_dialog():
            return find(lambda o: o.getRole() == pyatspi.ROLE_DIALOG
                        and o.getState().contains(pyatspi.STATE_SHOWING))

        def key(*keys):
            display.xdo("key", "--clearmodifiers", "--delay", str(KEY_DELAY_MS), *keys)
            pump(0.12)

        def named(prefix):
            return {o.name: o for o in walk(fresh(app())) if (o.name or "").startswith(prefix)}

        # A tool that browses the bus asks for all of an object's properties at once. The
        # game answers (here with an error: a single property is asked by Get) and lives.
        from gi.repository import Gio
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, GLib.VariantType("(s)"), 0, 5000).unpack()[0]
        bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)

        def dbus(name, path, interface, method, args, reply="(v)"):
            return bus.call_sync(name, path, interface, method, args,
                                 GLib.VariantType(reply) if reply else None, 0, 5000)

        def survives_get_all(paths, last_name=None):
            names = dbus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "ListNames", None, "(as)").unpack()[0]
            game_name = next(n for n in names if n.startswith(":") and dbus(
                "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "GetConnectionUnixProcessID", GLib.Variant("(s)", (n,)), "(u)").unpack()[0]
                == game.pid)
            for path in paths:
                try:
                    dbus(game_name, path, "org.freedesktop.DBus.Properties", "GetAll",
                         GLib.Variant("(s)", ("org.a11y.atspi.Accessible",)), None)
                except GLib.Error:
                    pass  # an error reply is an answer
                pump(0.3)
                assert game.poll() is None, "the game died of Properties.GetAll on " + path
                name = dbus(game_name, path, "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name"))
                            ).unpack()[0]
                assert path.endswith("root") or name == last_name, (path, name)

        # The name question: a dialog that says what it asks, its field focused.
        dialog = showing_dialog()
        assert dialog.name == TITLE, dialog.name
        assert dialog.description == "あなたのお名前なんてぇの？", dialog.description
        # As soon as the game is on the bus, before any other window shows.
        survives_get_all(["/org/a11y/atspi/accessible/root"])
        key("Return")

        main_window = find(lambda o: o.getRole() == pyatspi.ROLE_FRAME and o.name == TITLE
                           and o.getState().contains(pyatspi.STATE_SHOWING))
        pump(0.5)
        # The card has the focus, and the last focus heard is its cell under the cursor,
        # after the card's own: a screen reader names the cell Enter would press.
        focus = [(r, n) for t, r, n, d in heard if t == "object:state-changed:focused" and d == 1]
        assert focus and focus[-1] == ("table cell", "あなたのカード 1行1列 空き"), focus[-3:]
        cells = {}
        for o in walk(fresh(main_window)):
            m = re.match(r"(あなた|PC)のカード (\d)行(\d)列 (.*)$", o.name or "")
            if m:
                cells[(m.group(1), int(m.group(2)), int(m.group(3)))] = o
        assert len(cells) == 50, sorted(cells)
        assert all(o.getRole() == pyatspi.ROLE_TABLE_CELL for o in cells.values())
        # Each card is a table of its cells, what Orca's table keys read: every cell a child
        # of its card's table, at the row and column the table tells for its index.
        for card in ("あなた", "PC"):
            table = cells[(card, 1, 1)].parent
            assert table.getRole() == pyatspi.ROLE_TABLE, table.getRole()
            assert table.name == card + "のカード", table.name
            t = table.queryTable()
            assert (t.nRows, t.nColumns, table.childCount) == (5, 5, 25), \
                (t.nRows, t.nColumns, table.childCount)
            for (c, r, k), o in cells.items():
                if c != card:
                    continue
                i = o.getIndexInParent()
                assert o.parent.name == table.name and table.getChildAtIndex(i).name == o.name
                assert (t.getRowAtIndex(i), t.getColumnAtIndex(i)) == (r - 1, k - 1), (o.name, i)
                assert t.getAccessibleAt(r - 1, k - 1).name == o.name, o.name
                assert t.getIndexAt(r - 1, k - 1) == i, o.name
        for name in ("思考モード", "あなたのカード"):
            assert named(name), name
        record = named("基盤との戦績 ")
        assert {re.sub(r"：.*", "", n) for n in record} == {
            "基盤との戦績 勝ち", "基盤との戦績 負け", "基盤との戦績 引き分け"}, record

        # The card has the focus: place 1 to 25 row by row with the keys alone.
        walk_card(key)
        placed = named("あなたのカード 5行5列 25")
        assert placed, "the last number was not placed"
        focused_cells = [n for t, r, n, _ in heard
                         if t == "object:state-changed:focused" and n.startswith("あなたのカード")]
        assert focused_cells, "the cursor's cell never reported the focus"

        # The start button has the focus now; the question opens with its first button
        # focused, and Enter answers it.
        key("Return")
        dialog = showing_dialog()
        assert dialog.description == "開始するよ？", dialog.description
        focused = find(lambda o: o.getState().contains(pyatspi.STATE_FOCUSED)
                       and o.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        assert focused.name == "うん", focused.name
        key("Return")
        dialog = showing_dialog()
        assert "どっちにするの" in dialog.description, dialog.description
        key("Return")  # 先っ！
        pump(0.3)

        # Under the cover the PC's card says nothing but where its cells are: not its cells,
        # nor its table by any of the table's own texts.
        pc_table = None
        for o in walk(fresh(main_window)):
            if (o.name or "").startswith("PCのカード") and o.getRole() == pyatspi.ROLE_TABLE:
                pc_table = o
            elif (o.name or "").startswith("PCのカード"):
                assert o.name.endswith("伏せてあります"), o.name
                assert not o.getState().contains(pyatspi.STATE_CHECKED), o.name
                assert not (o.description or ""), o.description
        assert pc_table is not None and pc_table.name == "PCのカード", pc_table
        assert not (pc_table.description or ""), pc_table.description
        t = pc_table.queryTable()
        assert t.caption is None and t.summary is None, (t.caption, t.summary)
        for k in range(5):
            assert t.getRowDescription(k) == t.getColumnDescription(k) == "", k
            assert t.getRowHeader(k) is None and t.getColumnHeader(k) is None, k
        assert all(t.getAccessibleAt(r, k).name.endswith("伏せてあります")
                   for r in range(5) for k in range(5))

        # Call the cells in reading order until the result notice appears.
        key("Up", "Up", "Up", "Up", "Home")

        def notice_answered():
            pump(0.2)
            notice = [o for o in walk(fresh(app())) if o.getRole() == pyatspi.ROLE_DIALOG
                      and o.getState().contains(pyatspi.STATE_SHOWING)]
            if notice:
                assert "さん" in notice[0].description, notice[0].description
                key("Return")
            return bool(notice)

        assert walk_card(key, stop=notice_answered), "no result notice"
        pump(0.5)

        # Each announcement appears once as a notification of its own, so it is spoken:
        # one per PC call of the log, with its number and where that stands on the card
        # (1 to 25 in reading order), the deciding call included; the end once.
        said = [n for t, r, n, d in heard
                if r == "notification" and t == "object:state-changed:showing" and d == 1]
        pc_calls = [s for s in said if s.startswith("PCが呼んだ数：")]
        log_calls = [line.split("-")[1] for line in read_log(workdir) if line.startswith("PC:")]
        assert pc_calls == ["PCが呼んだ数：%s %d行%d列" % (n, (int(n) - 1) // 5 + 1, (int(n) - 1) % 5 + 1)
                            for n in log_calls], (pc_calls, log_calls)
        assert len([s for s in said if s.startswith("ゲーム終了")]) == 1, said
        assert any(s.endswith("を置きました") for s in said), said
        # The cover gone, the PC's cells give their numbers.
        revealed = [o.name for o in walk(fresh(main_window))
                    if re.match(r"PCのカード \d行\d列 \d+", o.name or "")]
        assert len(revealed) == 25, revealed
        log = read_log(workdir)
        assert log[-2] == CLOSING_LINE, log

        cell = next(o for o in walk(fresh(main_window)) if (o.name or "").startswith("PCのカード")
                    and o.getRole() == pyatspi.ROLE_TABLE_CELL)
        survives_get_all(["/org/a11y/atspi/accessible/root", cell.path], cell.name)
        print("screen reader test passed:", len(pc_calls), "PC calls heard;", said[-1])
    finally:
        if game is not None:
            game.kill()
            game.wait()
        stop(*reversed(helpers))
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
