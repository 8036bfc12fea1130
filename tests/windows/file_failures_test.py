#!/usr/bin/env python3
"""The failures of the files as a Windows player meets them, through bingo-script.exe
under wine: a read-only record, a directory in the log's place, and a full disk. Each
must show the error box naming the file and leave what was on disk as it was.

A full disk is a small file system mounted for the test where the system lets us mount
one (root with the right to mount); elsewhere the file-size limit stands in for it, with
the wine server started beforehand so that the limit binds the game alone.

usage: file_failures_test.py WINDOWS_BINGO_SCRIPT_EXE WINE_RUN
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

from wine_support import LOG_FILE, RECORD_FILE, windows_path

# Up to the turn-order question, which a failed start never asks.
START_GAME = ("key edtName Enter\nclick btnAuto\nclick btnLeft\nclick btnStart\nclick btnLeft\n"
              "click btnLeft\n")


def play(exe, wine_run, directory, script, preexec=None):
    result = subprocess.run([wine_run, exe, "--dir", windows_path(directory), "--seed", "5"],
                            input=script.encode(), capture_output=True, timeout=300,
                            preexec_fn=preexec)
    out = result.stdout.decode(errors="replace").replace("\r\n", "\n")
    assert result.returncode == 0, out + result.stderr.decode(errors="replace")
    return out


def error_boxes(out):
    return [line for line in out.splitlines() if line.startswith("error box: ")]


def read_only_record(exe, wine_run, root):
    directory = os.path.join(root, "read-only")
    os.mkdir(directory)
    record = os.path.join(directory, RECORD_FILE)
    with open(record, "wb") as f:
        f.write(b"[MAIN]\r\nNAME=Taro\r\n")
    os.chmod(record, 0o444)  # wine shows a file without write bits as read-only
    out = play(exe, wine_run, directory, "type edtName Hanako\nkey edtName Enter\n")
    boxes = error_boxes(out)
    assert len(boxes) == 1 and (RECORD_FILE + " に書き込めませんでした: ファイルは読み取り専用です") in boxes[0], out
    assert open(record, "rb").read() == b"[MAIN]\r\nNAME=Taro\r\n"
    assert os.listdir(directory) == [RECORD_FILE], os.listdir(directory)


def directory_as_log(exe, wine_run, root):
    directory = os.path.join(root, "directory")
    os.makedirs(os.path.join(directory, LOG_FILE))
    # The start stops at its first line: no turn-order question follows.
    out = play(exe, wine_run, directory, START_GAME.rsplit("click btnLeft\n", 1)[0])
    boxes = error_boxes(out)
    assert boxes and (LOG_FILE + " を作れませんでした: ") in boxes[0], out
    assert os.path.isdir(os.path.join(directory, LOG_FILE))


def try_mount_small_disk(path):
    os.mkdir(path)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8k", "tmpfs", path],
                             capture_output=True).returncode == 0
    return mounted


def full_disk(exe, wine_run, root):
    directory = os.path.join(root, "full")
    calls = "".join(f"click lblPos{n}\n" for n in range(1, 26))
    if try_mount_small_disk(directory):
        try:
            # Fill the disk to the last block but a few bytes.
            fd = os.open(os.path.join(directory, "filler"), os.O_WRONLY | os.O_CREAT)
            try:
                while True:
                    os.write(fd, b"\0" * 64)
            except OSError:
                pass
            finally:
                os.close(fd)
            # The start cannot even make the log: it stops there, with the box.
            out = play(exe, wine_run, directory, START_GAME.rsplit("click btnLeft\n", 1)[0])
            assert "ディスクに空きがありません" in out, out
            how = "a full 8 KiB file system"
        finally:
            subprocess.run(["umount", directory], capture_output=True)
    else:
        # The wine server keeps writing files of its own: it runs before the limit is set.
        subprocess.run([wine_run, "cmd", "/c", "rem"], capture_output=True)  # the prefix exists
        subprocess.run(["wineserver", "-k"], capture_output=True)
        subprocess.run(["wineserver", "-p"], check=True)
        subprocess.run([wine_run, "cmd", "/c", "rem"], capture_output=True)

        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (70, resource.RLIM_INFINITY))

        try:
            out = play(exe, wine_run, directory, START_GAME + calls, preexec=limit)
        finally:
            subprocess.run(["wineserver", "-k"], capture_output=True)
        how = "the file-size limit (no file system could be mounted here)"
    boxes = error_boxes(out)
    assert boxes and all(LOG_FILE in b for b in boxes), out
    print(f"full disk through {how}: {len(boxes)} error boxes, the first: {boxes[0]}")


def main():
    exe, wine_run = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # The prefix scripts/wine-run would take, named, so the wine server below is its own.
    os.environ.setdefault("WINEPREFIX", os.path.join(tempfile.gettempdir(),
                                                     f"bingo-wineprefix-{os.getuid()}"))
    root = tempfile.mkdtemp(prefix="bingo-wine-failures-")
    try:
        read_only_record(exe, wine_run, root)
        directory_as_log(exe, wine_run, root)
        full_disk(exe, wine_run, root)
        print("file failures on Windows: read-only record, directory as log, full disk")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
