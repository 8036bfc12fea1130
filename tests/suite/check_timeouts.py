#!/usr/bin/env python3
"""Every test of a build has a time limit: a test that hangs is then stopped and named by
CTest, instead of holding the whole run until someone kills it. Lists the tests CTest
would run (the GoogleTest cases found at build time included) and names each without one.

usage: check_timeouts.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys


def main():
    ctest, build = sys.argv[1:3]
    listing = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", build],
                             check=True, capture_output=True, text=True, timeout=120).stdout
    # A test executable not built yet stands in as one placeholder that fails.
    tests = [t for t in json.loads(listing)["tests"] if not t["name"].endswith("_NOT_BUILT")]
    without = [t["name"] for t in tests
               if not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0
                          for p in t.get("properties", []))]
    if not tests or without:
        sys.exit(f"{len(without)} of {len(tests)} tests have no time limit: " + ", ".join(without))
    print(f"all {len(tests)} tests have a time limit")


if __name__ == "__main__":
    main()
