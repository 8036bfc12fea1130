#!/usr/bin/env python3
"""Builds the Debian package, unpacks it into a temporary root and plays a whole game
with the installed executable as an unprivileged user with a fresh home, under Xvfb
with openbox, by real key presses and mouse clicks. Then checks that the record and the
log lie in that user's data folder with the right bytes, and that nothing was written
beside the executable, although its folder is the player's own and writable.

usage: package_test.py SOURCE_DIR PACKAGE_BUILD_DIR
"""
import os
import pwd
import re
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import real_window  # noqa: E402
from real_window import LOG_FILE, RECORD_FILE, Display, Game  # noqa: E402

APP_ID = "org.bingo5x5.NumberBingo"
INSTALLED = [
    "usr/bin/bingo",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    *[f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in (16, 24, 32, 48, 64, 128, 256)],
    "usr/share/man/man6/bingo.6.gz",
    "usr/share/doc/number-bingo/copyright",
]


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


def build_package(source, build):
    out = run(os.path.join(source, "scripts", "package"), build)
    deb = out.strip().splitlines()[-1]
    assert deb.endswith(".deb") and os.path.isfile(deb), out
    return deb


def check_control(deb):
    fields = dict(re.findall(r"^ ?([A-Za-z-]+): (.*)$", run("dpkg-deb", "-I", deb), re.M))
    depends = fields.get("Depends", "")
    # Computed from the libraries the executable links, so the Qt libraries and the C
    # library are there with their versions.
    for library in ("libc6 (>=", "libqt6core6 (>=", "libqt6gui6 (>=", "libqt6widgets6 (>="):
        assert library in depends, f"Depends lacks {library}: {depends}"
    assert fields.get("Recommends") == "fonts-ipafont-gothic | fonts-noto-cjk", fields
    listed = {line.split()[-1].lstrip("./") for line in run("dpkg-deb", "-c", deb).splitlines()}
    for path in INSTALLED:
        assert path in listed, f"{path} is not in the package: {sorted(listed)}"


def snapshot(root):
    """Every path under root with its kind, size and modification time."""
    found = {}
    for top, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            found[os.path.relpath(path, root)] = (stat.S_IFMT(st.st_mode), st.st_size, st.st_mtime_ns)
    return found


def start_installed(display, exe, home, user):
    """The installed executable, started as `user` with a clean environment."""
    env = {"HOME": home, "DISPLAY": display.name, "QT_QPA_PLATFORM": "xcb",
           "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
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
    assert sorted(os.listdir(folder)) == sorted([RECORD_FILE, LOG_FILE]), os.listdir(folder)
    outcome = real_window.check_game_files(folder, "Tester")
    # Nothing but the name and the one counter: the record of a fresh player.
    ini = real_window.read_record(folder)
    key = real_window.OUTCOMES[outcome]
    expected = f"[MAIN]\r\nNAME=Tester\r\n[MODE0]\r\n{key}=1\r\n".encode("cp932")
    assert ini == expected or ini == expected.replace(b"\r\n[MODE0]", b"\r\n\r\n[MODE0]"), ini
    for name in (RECORD_FILE, LOG_FILE):
        assert os.stat(os.path.join(folder, name)).st_uid == user.pw_uid, name
    return outcome


def main():
    source, build = (os.path.abspath(a) for a in sys.argv[1:3])
    deb = build_package(source, build)
    check_control(deb)

    # The player: nobody when run as root (CI), else whoever runs the test.
    user = pwd.getpwnam("nobody") if os.getuid() == 0 else pwd.getpwuid(os.getuid())
    scratch = tempfile.mkdtemp(prefix="bingo-package-")
    display = game = None
    try:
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

        display = Display()  # Xvfb with openbox
        game = start_installed(display, os.path.join(root, "usr", "bin", "bingo"), home, user)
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
        if display:
            display.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
