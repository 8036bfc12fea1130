#!/usr/bin/env python3
"""The same seeded games give the same files on both systems: bingo-script on Linux and
bingo-script.exe under wine play whole games in every thinking mode, with a Japanese name,
both turn orders and a quit game, and must leave byte-identical "bingo.log" and "Bingo.ini"
files and print the same transcript.

usage: same_files_test.py LINUX_BINGO_SCRIPT WINDOWS_BINGO_SCRIPT_EXE WINE_RUN
"""
import os
import shutil
import subprocess
import sys
import tempfile

from wine_support import LOG_FILE, RECORD_FILE, run_exe, windows_path

SEED = "2024"


def run_linux(exe, directory, script):
    return subprocess.run([exe, "--dir", directory, "--seed", SEED], input=script.encode(),
                          capture_output=True, timeout=120)


def cell_that_ends(linux, script):
    """Plays cells 1, 2, ... after `script` on Linux and gives the cell whose call brings the
    result notice; the game is the same on Windows or the files will tell."""
    scratch = tempfile.mkdtemp(prefix="bingo-same-")
    try:
        probe = script + "".join(f"click lblPos{n}\n" for n in range(1, 26))
        out = run_linux(linux, scratch, probe).stdout.decode()
        last = ending = None
        # The notices of earlier games come first; this game's is the last one.
        for line in out.splitlines():
            if line.startswith("> click lblPos"):
                last = int(line[len("> click lblPos"):])
            elif line.startswith("dialog (notice)"):
                ending = last
        if ending is None or out.count("dialog (notice)") <= script.count("click btnCenter"):
            raise AssertionError("no result notice after 25 calls:\n" + out)
        return ending
    finally:
        shutil.rmtree(scratch)


def build_script(linux):
    script = "type edtName テスト太郎\nkey edtName Enter\n"
    for mode, first in ((0, "btnLeft"), (1, "btnRight"), (2, "btnLeft")):
        script += (f"select rdgMode {mode}\nclick btnAuto\nclick btnLeft\n"
                   f"click btnStart\nclick btnLeft\nclick {first}\n")
        end = cell_that_ends(linux, script)
        script += "".join(f"click lblPos{n}\n" for n in range(1, end + 1))
        script += "click btnCenter\nclick btnStart\n"  # the notice, then back to setup
    # A game quit half way: the log ends in "End".
    script += ("click btnAuto\nclick btnLeft\nclick btnStart\nclick btnLeft\nclick btnLeft\n"
               "click lblPos1\nclick lblPos7\nclick btnStart\nclick btnLeft\n")
    return script


def main():
    linux, exe, wine_run = sys.argv[1:4]
    script = build_script(linux)
    root = tempfile.mkdtemp(prefix="bingo-same-")
    try:
        a, b = os.path.join(root, "linux"), os.path.join(root, "windows")
        os.mkdir(a)
        os.mkdir(b)
        ran_linux = run_linux(linux, a, script)
        ran_windows = run_exe(wine_run, exe, ["--dir", windows_path(b), "--seed", SEED],
                              script.encode())
        assert ran_linux.returncode == 0, ran_linux.stderr.decode()
        assert ran_windows.returncode == 0, ran_windows.stderr.decode(errors="replace")
        # The console of Windows ends its lines in CR LF.
        assert ran_windows.stdout.replace(b"\r\n", b"\n") == ran_linux.stdout, \
            "transcripts differ"
        for name in (LOG_FILE, RECORD_FILE):
            with open(os.path.join(a, name), "rb") as f:
                expected = f.read()
            with open(os.path.join(b, name), "rb") as f:
                got = f.read()
            assert got == expected, f"{name} differs:\n{expected!r}\n{got!r}"
        log = open(os.path.join(a, LOG_FILE), "rb").read()
        assert log.endswith(b"End"), log[-20:]
        ini = open(os.path.join(a, RECORD_FILE), "rb").read().decode("cp932")
        assert "NAME=テスト太郎\r\n" in ini, ini
        for section in ("[MODE0]", "[MODE1]", "[MODE2]"):
            assert section in ini, ini
        print(f"same files on both systems: {len(log)} bytes of log, "
              f"{len(ini.encode('cp932'))} bytes of record, three games and a quit")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
