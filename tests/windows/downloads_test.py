#!/usr/bin/env python3
"""The two Windows downloads (scripts/package-windows), made twice from one build: the
second time a second later, under another umask, after every input of the two
executables' links was touched and both were linked again by a plain `cmake --build`
without SOURCE_DATE_EPOCH. bingo.exe (both copies), the zip and the installer must come
out the same, byte for byte: no link time, no clock, no umask and no file's modification
time may reach them. Both copies of the game ask for the player's own rights
(asInvoker) and carry the sources' date; the installer draws itself at the screen's
density. The downloads of the second run stay for the tests that play them.

usage: downloads_test.py SOURCE_DIR WINDOWS_BUILD_DIR
"""
import filecmp
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

EXECUTABLES = ["src/bingo.exe", "src/installed/bingo.exe"]
# Between the two runs every bit for the group and for others differs, so a mode left to
# the umask shows as a difference.
FIRST_UMASK, SECOND_UMASK = 0o077, 0o002


def package(source, build, umask):
    """Both downloads; their paths, as the script prints them last."""
    started = time.monotonic()
    out = subprocess.run([os.path.join(source, "scripts", "package-windows"), build],
                         check=True, capture_output=True, text=True, umask=umask).stdout
    paths = out.strip().splitlines()[-2:]
    assert paths[0].endswith(".zip") and paths[1].endswith("-setup.exe"), out
    return paths, time.monotonic() - started


def cached(build, name):
    """A value of the build's CMake cache."""
    cache = open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8").read()
    return re.search(rf"^{name}:[A-Z]+=(.*)$", cache, re.M).group(1)


def link_inputs(build):
    """What the links of the two executables read, as ninja knows it: their objects and
    libraries (and the resource object), none of them a source."""
    ninja = cached(build, "CMAKE_MAKE_PROGRAM")
    query = subprocess.run([ninja, "-C", build, "-t", "query", *EXECUTABLES], check=True,
                           capture_output=True, text=True).stdout
    inputs, reading = set(), False
    for line in query.splitlines():
        if line.strip().startswith("input:"):
            reading = True
        elif line.strip() == "outputs:":
            reading = False
        elif reading and not line.strip().startswith("||"):
            path = os.path.join(build, line.strip().lstrip("| "))
            if os.path.isfile(path):
                inputs.add(path)
    assert any(p.endswith(".obj") for p in inputs) and any(p.endswith(".a") for p in inputs), (
        "no objects or libraries among the links' inputs:\n" + query)
    return sorted(inputs)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def pe_date(path):
    """The date in the executable's file header."""
    data = read(path)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[header:header + 4] == b"PE\0\0", path
    return struct.unpack_from("<I", data, header + 8)[0]


def sources_date(source):
    """SOURCE_DATE_EPOCH as scripts/package-windows takes it: the last commit's date, or
    outside a repository the newest entry of the package's changelog."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    for command in (["git", "log", "-1", "--format=%ct"],
                    ["dpkg-parsechangelog", "-l", "data/changelog.Debian", "-STimestamp"]):
        found = subprocess.run(command, cwd=source, capture_output=True, text=True)
        if found.returncode == 0:
            return int(found.stdout)
    raise AssertionError("no date for the sources")


def main():
    source, build = (os.path.abspath(a) for a in sys.argv[1:3])
    kept = tempfile.mkdtemp(prefix="bingo-downloads-")
    try:
        (zip_path, setup), first_time = package(source, build, FIRST_UMASK)
        made = [os.path.join(build, e) for e in EXECUTABLES] + [zip_path, setup]
        for i, path in enumerate(made):
            shutil.copyfile(path, os.path.join(kept, str(i)))
        linked = [os.stat(e).st_mtime_ns for e in made[:2]]

        for exe in made[:2]:
            assert b'<requestedExecutionLevel level="asInvoker"' in read(exe), (
                f"{exe}: no requestedExecutionLevel asInvoker in its manifest")
            assert pe_date(exe) == sources_date(source), (exe, pe_date(exe))
        assert re.search(rb"<dpiAware[^>]*>\s*true\s*</dpiAware>", read(setup)), (
            "the installer's manifest does not say it is DPI aware")

        # A second later, every input of the links newer than the executables: both are
        # linked again, as a developer's build would link them, without the date at hand.
        time.sleep(1.1)
        inputs = link_inputs(build)
        for path in inputs:
            os.utime(path)
        started = time.monotonic()
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        out = subprocess.run([cached(build, "CMAKE_COMMAND"), "--build", build, "--target",
                              "bingo", "bingo-installed"], check=True, capture_output=True,
                             text=True, env=env).stdout
        relink_time = time.monotonic() - started
        # Ninja takes a touched object of a compile for out of date and makes it again
        # (the program's main and its resources): anything else made again means a source
        # changed meanwhile, and the two runs are not of the same sources.
        touched = {os.path.relpath(path, build) for path in inputs}
        compiled = [p for p in re.findall(r"Building \S+ object (\S+)", out) if p not in touched]
        assert not compiled, f"sources changed during the test: {compiled} compiled again"
        (zip_again, setup_again), second_time = package(source, build, SECOND_UMASK)
        assert [zip_again, setup_again] == [zip_path, setup], (zip_again, setup_again)
        relinked = [os.stat(e).st_mtime_ns for e in made[:2]]
        assert all(new > old for new, old in zip(relinked, linked)), "not linked again"

        differing = [os.path.relpath(path, build) for i, path in enumerate(made)
                     if not filecmp.cmp(os.path.join(kept, str(i)), path, shallow=False)]
        assert not differing, f"made twice, these differ: {differing}"
        print(f"downloads test passed: {len(made)} files the same after relinking from "
              f"{len(inputs)} touched inputs (made in {first_time:.1f} s, relinked in "
              f"{relink_time:.1f} s, made again in {second_time:.1f} s)")
    finally:
        shutil.rmtree(kept, ignore_errors=True)


if __name__ == "__main__":
    main()
