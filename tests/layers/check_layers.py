#!/usr/bin/env python3
"""The link graph says what the includes say: every library of src/CMakeLists.txt links
exactly the game libraries its own files include, no more and no fewer. A front end's
folder src/platform/NAME is the library bingo_NAME, found without being named here; a
folder of sources that belongs to no library fails.

usage: check_layers.py SRC_DIR
"""
import os
import re
import sys

# Which folder of src each game library is built from; the front ends are added from
# src/platform below.
FOLDERS = {
    "bingo_system": ["platform/system"],
    "bingo_toolkit": ["platform/toolkit"],
    "bingo_board": ["board"],
    "bingo_opponent": ["opponent"],
    "bingo_files": ["files"],
    "bingo_game": ["ui", "flow"],
}


def library_of(path):
    for lib, folders in FOLDERS.items():
        if any(path == f or path.startswith(f + "/") for f in folders):
            return lib
    return None


def main():
    src = sys.argv[1]
    for name in sorted(os.listdir(os.path.join(src, "platform"))):
        folder = "platform/" + name
        if os.path.isdir(os.path.join(src, folder)) and library_of(folder) is None:
            FOLDERS["bingo_" + name] = [folder]
    cmake = open(os.path.join(src, "CMakeLists.txt")).read()
    links = {}
    for m in re.finditer(r"target_link_libraries\((bingo_\w+)\s+PUBLIC\s+([^)]*)\)", cmake):
        links[m.group(1)] = {w for w in m.group(2).split() if w in FOLDERS}
    includes = {lib: set() for lib in FOLDERS}
    for lib, folders in FOLDERS.items():
        for folder in folders:
            for root, _, names in os.walk(os.path.join(src, folder)):
                for name in names:
                    if not name.endswith((".cpp", ".h")):
                        continue
                    text = open(os.path.join(root, name), encoding="utf-8").read()
                    for inc in re.findall(r'^#include "([^"]+)"', text, re.M):
                        other = library_of(os.path.dirname(inc))
                        if other and other != lib:
                            includes[lib].add(other)
    failures = []
    for root, _, names in os.walk(src):
        folder = os.path.relpath(root, src)
        if folder != "." and library_of(folder) is None and any(
                n.endswith((".cpp", ".h")) for n in names):
            failures.append(f"src/{folder} belongs to no library of check_layers.py")
    for lib in FOLDERS:
        linked = links.get(lib, set())
        if linked != includes[lib]:
            failures.append(f"{lib}: links {sorted(linked)}, its files include {sorted(includes[lib])}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
