#!/usr/bin/env python3
"""Builds the Debian package and checks it as a packager would: lintian finds no error
or warning, the executable has the hardening of a Debian build and no compiler notes,
the package depends on a Japanese font and recommends Qt's translations, and a second
packaging of the same build, a second later and under another umask, gives the same
bytes. Then unpacks it into a temporary root and plays a whole game with the
installed executable as an unprivileged user with a fresh home, under Xvfb with
openbox, in a Wayland session (weston) that has an X server too, by real key presses and
mouse clicks. Then checks that the record and the log lie in that user's data folder
with the right bytes, and that nothing was written beside the executable, although its
folder is the player's own and writable.

usage: package_test.py SOURCE_DIR PACKAGE_BUILD_DIR
"""
import filecmp
import os
import pwd
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import real_window  # noqa: E402
from real_window import LOG_FILE, RECORD_FILE, Display, Game  # noqa: E402

APP_ID = "org.bingo5x5.NumberBingo"
EXE = "usr/games/bingo"
INSTALLED = [
    EXE,
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    *[f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in (16, 24, 32, 48, 64, 128, 256)],
    "usr/share/man/man6/bingo.6.gz",
    "usr/share/doc/number-bingo/copyright",
    "usr/share/doc/number-bingo/changelog.Debian.gz",
    "usr/share/lintian/overrides/number-bingo",
]
# The umasks of the two packagings: between them every bit for the group and for others
# differs, so a mode left to the umask shows as a difference.
FIRST_UMASK, SECOND_UMASK = 0o077, 0o002
# Any of the Japanese gothic faces the game looks for.
FONTS = "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic"


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


def build_package(source, build, umask):
    out = run(os.path.join(source, "scripts", "package"), build, umask=umask)
    deb = out.strip().splitlines()[-1]
    assert deb.endswith(".deb") and os.path.isfile(deb), out
    return deb


def check_control(deb):
    fields = dict(re.findall(r"^ ?([A-Za-z-]+): (.*)$", run("dpkg-deb", "-I", deb), re.M))
    depends = [d.strip() for d in fields.get("Depends", "").split(",")]
    # Computed from the libraries the executable links, so the Qt libraries and the C
    # library are there with their versions.
    for library in ("libc6 (>=", "libqt6core6 (>=", "libqt6gui6 (>=", "libqt6widgets6 (>="):
        assert any(d.startswith(library) for d in depends), f"Depends lacks {library}: {depends}"
    # Without a Japanese face every text is empty boxes: a dependency, not a recommendation.
    assert FONTS in depends, f"Depends lacks {FONTS}: {depends}"
    assert "fonts" not in fields.get("Recommends", ""), fields
    # Qt's own texts in Japanese: Qt's core library only recommends them.
    recommends = [r.strip() for r in fields.get("Recommends", "").split(",")]
    assert "qt6-translations-l10n" in recommends, fields
    listed = {line.split()[-1].lstrip("./") for line in run("dpkg-deb", "-c", deb).splitlines()}
    for path in INSTALLED:
        assert path in listed, f"{path} is not in the package: {sorted(listed)}"


def check_lintian(deb, root):
    """No error or warning; each override of the package says why, on the line above."""
    result = subprocess.run(["lintian", "--fail-on", "error,warning", "--no-tag-display-limit",
                             deb], capture_output=True, text=True)
    assert result.returncode == 0, "lintian:\n" + result.stdout + result.stderr
    reported = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
    assert not reported, reported
    previous = ""
    with open(os.path.join(root, "usr/share/lintian/overrides/number-bingo")) as overrides:
        for line in overrides.read().splitlines():
            if line.startswith("number-bingo:"):
                assert previous.startswith("#"), f"an override without its reason: {line}"
            previous = line


def check_hardening(root):
    """What dpkg-buildflags gives a Debian 12 build (fortify, stack protector, PIE, full
    RELRO with BIND_NOW), and no .comment or .note section. Debian 12's flags have no
    control-flow protection, so hardening-check is told not to ask for it."""
    exe = os.path.join(root, EXE)
    result = subprocess.run(["hardening-check", "--nocfprotection", exe], capture_output=True,
                            text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    for feature in ("Position Independent Executable", "Stack protected",
                    "Fortify Source functions", "Read-only relocations", "Immediate binding"):
        assert re.search(rf"^ {feature}: yes", result.stdout, re.M), result.stdout
    sections = re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", run("readelf", "-SW", exe), re.M)
    assert ".comment" not in sections and ".note" not in sections, sections
    assert ".symtab" not in sections, "not stripped"


def check_reproducible(source, build, deb, scratch):
    """A second packaging of the same build, a second later and under another umask,
    gives the same bytes: every date in the package comes from SOURCE_DATE_EPOCH, not the
    clock, and every mode is set, not left to the umask (0775 folders under 002)."""
    first = os.path.join(scratch, "first.deb")
    shutil.copyfile(deb, first)
    time.sleep(1.1)
    again = build_package(source, build, SECOND_UMASK)
    assert again == deb, (again, deb)
    if not filecmp.cmp(first, again, shallow=False):
        listings = [run("dpkg-deb", "-c", d).splitlines() for d in (first, again)]
        differing = sorted(set(listings[0]) ^ set(listings[1]))
        raise AssertionError("two packagings differ: " + (
            "\n".join(differing) if differing else "the same listing, other bytes"))


def check_no_display(root):
    """An unknown option is refused without a display, before the toolkit needs one."""
    result = subprocess.run(["env", "-i", "PATH=/usr/bin:/bin", os.path.join(root, EXE), "--nope"],
                            capture_output=True, text=True)
    assert result.returncode == 2, (result.returncode, result.stderr)
    assert result.stderr.startswith("bingo: unknown argument '--nope'\nusage: bingo"), result.stderr


class Weston:
    """A headless Wayland compositor run by the player, in a runtime folder of the
    player's: the game's session has Wayland and an X server, as GNOME's has with
    XWayland."""

    def __init__(self, scratch, user):
        self.runtime = os.path.join(scratch, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, user.pw_uid, user.pw_gid)
        command = ["weston", "--backend=headless-backend.so", "--socket=bingo-wayland",
                   "--idle-time=0"]
        if os.getuid() == 0:
            command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                       "--clear-groups", "--"] + command
        self.proc = subprocess.Popen(command, env={"XDG_RUNTIME_DIR": self.runtime,
                                                   "PATH": "/usr/bin:/bin"},
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.time() + 30
        while not os.path.exists(os.path.join(self.runtime, "bingo-wayland")):
            if self.proc.poll() is not None or time.time() > end:
                raise AssertionError("weston did not start")
            time.sleep(0.1)
        self.env = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": "bingo-wayland",
                    "XDG_SESSION_TYPE": "wayland"}

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def snapshot(root):
    """Every path under root with its kind, size and modification time."""
    found = {}
    for top, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            found[os.path.relpath(path, root)] = (stat.S_IFMT(st.st_mode), st.st_size, st.st_mtime_ns)
    return found


def start_installed(display, exe, home, user, session):
    """The installed executable, started as `user` with a clean environment."""
    # No platform chosen: in a Wayland session with an X server the game goes to X11
    # (Qt alone would take Wayland), where its windows are found and its dialogs centred.
    env = {"HOME": home, "DISPLAY": display.name, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8",
           **session}
    command = [exe]
    if os.getuid() == 0:
        command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                   "--clear-groups", "--"] + command
    return Game(display, command, home, env=env)


def icon_corners(game, wid):
    """Per size of the window's icon, its top-left pixel as xprop draws it (a blank is a
    transparent pixel)."""
    props = game.prop(wid, "_NET_WM_ICON")
    return {int(n): row[0] for n, row in re.findall(r"Icon \((\d+) x \1\):\n\t(.*)", props)}


def check_files(folder, user):
    st = os.stat(folder)
    assert stat.S_IMODE(st.st_mode) == 0o700, oct(st.st_mode)
    assert st.st_uid == user.pw_uid, (st.st_uid, user.pw_uid)
    # Beside the two files, the one the record's writers take turns on.
    lock_file = "." + RECORD_FILE + ".lock"
    assert sorted(os.listdir(folder)) == sorted([RECORD_FILE, LOG_FILE, lock_file]), \
        os.listdir(folder)
    outcome = real_window.check_game_files(folder, "Tester")
    # Nothing but the name and the one counter: the record of a fresh player.
    ini = real_window.read_record(folder)
    key = real_window.OUTCOMES[outcome]
    expected = f"[MAIN]\r\nNAME=Tester\r\n[MODE0]\r\n{key}=1\r\n".encode("cp932")
    assert ini == expected or ini == expected.replace(b"\r\n[MODE0]", b"\r\n\r\n[MODE0]"), ini
    for name in (RECORD_FILE, LOG_FILE, lock_file):
        assert os.stat(os.path.join(folder, name)).st_uid == user.pw_uid, name
    return outcome


def main():
    source, build = (os.path.abspath(a) for a in sys.argv[1:3])
    # The player: nobody when run as root (CI), else whoever runs the test.
    user = pwd.getpwnam("nobody") if os.getuid() == 0 else pwd.getpwuid(os.getuid())
    scratch = tempfile.mkdtemp(prefix="bingo-package-")
    display = game = weston = None
    try:
        deb = build_package(source, build, FIRST_UMASK)
        check_control(deb)
        check_reproducible(source, build, deb, scratch)

        os.chmod(scratch, 0o755)
        # The player must reach the unpacked root: every folder above it searchable.
        above = os.path.dirname(scratch)
        while above != "/":
            if not os.stat(above).st_mode & stat.S_IXOTH:
                sys.exit(f"package test: {above} is closed to other users; set TMPDIR")
            above = os.path.dirname(above)
        root = os.path.join(scratch, "root")
        home = os.path.join(scratch, "home")
        run("dpkg", "-x", deb, root)
        os.mkdir(home, 0o700)
        # The unpacked tree belongs to the player: a game writing beside its executable
        # would succeed there, and be seen.
        for top, dirs, files in os.walk(root):
            for name in [top] + [os.path.join(top, n) for n in dirs + files]:
                os.lchown(name, user.pw_uid, user.pw_gid)
        os.chown(home, user.pw_uid, user.pw_gid)
        before = snapshot(root)
        check_lintian(deb, root)
        check_hardening(root)
        check_no_display(root)

        display = Display()  # Xvfb with openbox
        weston = Weston(scratch, user)
        game = start_installed(display, os.path.join(root, EXE), home, user, weston.env)
        main_window = game.enter_name("Tester")
        game.start_game(main_window)
        game.call_until_result(main_window, range(1, 26))

        # The installed icon's card has rounded corners, transparent at the very corner;
        # the one drawn in code is square to its edges.
        corners = icon_corners(game, main_window)
        assert sorted(corners) == [16, 24, 32, 48, 64], corners
        assert set(corners.values()) == {" "}, f"not the installed icon: {corners}"
        # What ties the window to the menu entry's StartupWMClass on X11 (the desktop file
        # name reaches Wayland compositors, which this server is not).
        wm_class = game.prop(main_window, "WM_CLASS")
        entry = open(os.path.join(root, INSTALLED[1]), encoding="utf-8").read()
        startup_class = re.search(r"^StartupWMClass=(.*)$", entry, re.M).group(1)
        assert wm_class.strip() == f'WM_CLASS(STRING) = "bingo", "{startup_class}"', wm_class

        outcome = check_files(os.path.join(home, ".local", "share", APP_ID), user)
        assert snapshot(root) == before, "the game wrote beside its executable: " + str(
            set(snapshot(root).items()) ^ set(before.items()))
        print(f"package test passed: {os.path.basename(deb)} ({os.path.getsize(deb)} bytes), "
              f"played as {user.pw_name}: {outcome}")
    finally:
        if game:
            game.stop()
        if weston:
            weston.close()
        if display:
            display.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
