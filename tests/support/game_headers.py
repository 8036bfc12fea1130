"""The game's own names and file words, read from its headers, for the tests that are not
C++: a name changed in the game changes here too, and the tests say nothing the game does
not."""
import os
import re

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")


def header_constant(header, name):
    """A constant of the game's headers (`inline constexpr char NAME[] = "...";`), so the
    tests say nothing the game does not."""
    with open(os.path.join(SOURCE, header), encoding="utf-8") as f:
        found = re.search(r'constexpr char %s\[\] = "([^"]*)"' % re.escape(name), f.read())
    if not found:
        raise RuntimeError(f"{name} not found in src/{header}")
    return found.group(1)


TITLE = header_constant("ui/caption.h", "kAppCaption")
RECORD_FILE = header_constant("files/record_file.h", "kRecordFileName")
LOG_FILE = header_constant("files/game_log.h", "kLogFileName")
CLOSING_LINE = header_constant("files/game_log.h", "kClosingLine")
# The result's log line and the record key it counts in.
OUTCOMES = {header_constant("files/game_log.h", line): header_constant("files/record_file.h", key)
            for line, key in (("kWinLine", "kKeyWin"), ("kLoseLine", "kKeyLose"),
                              ("kDrawLine", "kKeyDraw"))}
