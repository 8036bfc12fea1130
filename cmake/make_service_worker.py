#!/usr/bin/env python3
"""Writes the site's service worker: the list of the site's files and a version drawn
from their bytes, so a browser takes a changed site as a new one.

usage: make_service_worker.py SITE_DIR TEMPLATE OUTPUT
"""
import hashlib
import json
import os
import sys


def main():
    site, template, output = sys.argv[1:4]
    worker = os.path.basename(output)
    files = []
    for root, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(root, name), site).replace(os.sep, "/")
            if rel != worker:
                files.append(rel)
    digest = hashlib.sha256()
    for rel in files:
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(site, rel), "rb") as f:
            digest.update(f.read())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    # "./" is the page itself, as a visitor asks for it.
    text = text.replace("@VERSION@", digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(["./"] + files))
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
