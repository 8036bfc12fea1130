#!/usr/bin/env python3
"""Writes the code page 932 tables of src/platform/system/cp932_table.cpp, read off the
build machine's own iconv ("CP932"), so a build for a system without that converter (the
browser) reads and writes exactly the bytes the Linux build does.

Every one-byte and two-byte code is decoded, and every Unicode scalar value encoded, one
by one as the program converts them; the tables are then checked to give back all of it.

usage: make_cp932_table.py OUTPUT
"""
import ctypes
import ctypes.util
import sys

# Every code as one number, as cp932_table.cpp numbers them: a one-byte code is itself; a
# two-byte code is 256 + its lead byte's place among 81-9F, E0-FC times 188 + its trail
# byte's place among 40-7E, 80-FC.
LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))
PAIR_BASE = 256
NO_CODE = 0xFFFF  # in the exceptions: the converter has no code for the character

# A stretch of consecutive codes for consecutive characters takes one run instead of
# a value each from this length on.
LINEAR_FROM = 4


def pair_index(lead, trail):
    return PAIR_BASE + LEADS.index(lead) * len(TRAILS) + TRAILS.index(trail)


class Iconv:
    """The C library's iconv, called as cp932_posix.cpp calls it: a whole input, or nothing."""

    FAILED = ctypes.c_size_t(-1).value

    def __init__(self):
        name = ctypes.util.find_library("c")
        if name is None:
            sys.exit("make_cp932_table.py: no C library with iconv on this machine")
        libc = ctypes.CDLL(name, use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        pointer = ctypes.POINTER(ctypes.c_void_p)
        size = ctypes.POINTER(ctypes.c_size_t)
        libc.iconv.restype = ctypes.c_size_t
        libc.iconv.argtypes = [ctypes.c_void_p, pointer, size, pointer, size]
        self._iconv = libc.iconv
        self.decoder = self._open(libc, b"UTF-8", b"CP932")
        self.encoder = self._open(libc, b"CP932", b"UTF-8")
        self._in, self._in_left = ctypes.c_void_p(), ctypes.c_size_t()
        self._out, self._out_left = ctypes.c_void_p(), ctypes.c_size_t()
        self._refs = [ctypes.byref(x) for x in (self._in, self._in_left, self._out, self._out_left)]
        self._out_buffer = ctypes.create_string_buffer(64)

    @staticmethod
    def _open(libc, to, from_):
        cd = libc.iconv_open(to, from_)
        if cd is None or cd == Iconv.FAILED:
            sys.exit("make_cp932_table.py: this machine's iconv has no CP932")
        return cd

    def convert(self, cd, data):
        """The bytes iconv makes of `data` at one go, or None if it stops anywhere."""
        in_buffer = ctypes.create_string_buffer(data, len(data))
        self._iconv(cd, None, None, None, None)
        self._in.value = ctypes.addressof(in_buffer)
        self._in_left.value = len(data)
        self._out.value = ctypes.addressof(self._out_buffer)
        self._out_left.value = len(self._out_buffer)
        if self._iconv(cd, *self._refs) == self.FAILED or self._in_left.value:
            return None
        return self._out_buffer.raw[: len(self._out_buffer) - self._out_left.value]


def code_index(code_bytes):
    """The number of a code given as its bytes, or None for no single code's shape."""
    if len(code_bytes) == 1:
        return code_bytes[0]
    if len(code_bytes) == 2 and code_bytes[0] in LEADS and code_bytes[1] in TRAILS:
        return pair_index(code_bytes[0], code_bytes[1])
    return None


def one_character(utf8):
    text = utf8.decode("utf-8")
    if len(text) != 1 or ord(text) > 0xFFFF:
        sys.exit(f"make_cp932_table.py: iconv decodes a code to {text!r}: the tables hold one "
                 "character of the Basic Multilingual Plane per code")
    return ord(text)


def read_converter(iconv):
    """What iconv makes of every code and every character.

    Returns (decoded, encoded): decoded maps the number of each code iconv accepts alone to
    its character; encoded maps each character iconv accepts to the number of its code, or
    to None when iconv accepts it and writes nothing.
    """
    single = {b: iconv.convert(iconv.decoder, bytes([b])) for b in range(256)}
    decoded = {b: one_character(u) for b, u in single.items() if u is not None}
    for a in range(256):
        for b in range(256):
            got = iconv.convert(iconv.decoder, bytes([a, b]))
            if a in decoded:
                # A one-byte code is read alone whatever follows it.
                alone = single[b]
                expected = None if alone is None else single[a] + alone
                if got != expected:
                    sys.exit(f"make_cp932_table.py: iconv reads {a:02X} {b:02X} as {got!r}, "
                             "not as two one-byte codes")
            elif got is not None:
                if a not in LEADS or b not in TRAILS:
                    sys.exit(f"make_cp932_table.py: iconv reads the code {a:02X}{b:02X}, "
                             "outside the lead and trail bytes the tables number")
                decoded[pair_index(a, b)] = one_character(got)

    encoded = {}
    for c in range(0x110000):
        if 0xD800 <= c <= 0xDFFF:
            continue
        got = iconv.convert(iconv.encoder, chr(c).encode("utf-8"))
        if got is None:
            continue
        if got == b"":
            encoded[c] = None
            continue
        index = code_index(got)
        if index is None:
            sys.exit(f"make_cp932_table.py: iconv writes U+{c:04X} as {got.hex()}, not one code")
        encoded[c] = index
    return decoded, encoded


def make_runs(decoded):
    """kRuns and kValues: the codes in order, a run for each stretch of consecutive
    characters long enough, a list of values for the rest."""
    runs = []  # (first, count, value, linear)
    values = []
    codes = sorted(decoded)
    i = 0
    while i < len(codes):
        # A block of codes without gaps, cut into linear stretches and listed ones.
        j = i
        while j + 1 < len(codes) and codes[j + 1] == codes[j] + 1:
            j += 1
        block = codes[i: j + 1]
        listed_from = None
        k = 0
        while k < len(block):
            m = k
            while m + 1 < len(block) and decoded[block[m + 1]] == decoded[block[m]] + 1:
                m += 1
            if m - k + 1 >= LINEAR_FROM:
                if listed_from is not None:
                    runs.append((block[listed_from], k - listed_from,
                                 len(values) - (k - listed_from), False))
                    listed_from = None
                runs.append((block[k], m - k + 1, decoded[block[k]], True))
            else:
                if listed_from is None:
                    listed_from = k
                values.extend(decoded[code] for code in block[k: m + 1])
            k = m + 1
        if listed_from is not None:
            runs.append((block[listed_from], len(block) - listed_from,
                         len(values) - (len(block) - listed_from), False))
        i = j + 1
    return runs, values


def character_of(runs, values, code):
    """Decoding as cp932_table.cpp does it."""
    for first, count, value, linear in runs:
        if first <= code < first + count:
            return value + code - first if linear else values[value + code - first]
    return None


def found_by_runs(runs, listed, decoded):
    """The code each character gets from the linear runs and kByCharacter alone."""
    found = {}
    for code in listed:
        found.setdefault(decoded[code], code)
    for first, count, value, linear in reversed(runs):
        if linear:
            for k in range(count):
                found[value + k] = first + k
    return found


def make_encoding(runs, values, decoded, encoded):
    """kByCharacter, kExceptions and kDropped.

    cp932_table.cpp encodes a character by, in this order: kDropped (written as nothing),
    kExceptions, the first linear run that holds it, the first of kByCharacter's codes
    for it. The listed codes are ordered by character, iconv's own code first among codes
    of one character; every character whose code that order still misses is an exception.
    """
    listed = [first + k for first, count, _, linear in runs if not linear for k in range(count)]
    listed.sort(key=lambda code: (decoded[code], encoded.get(decoded[code]) != code, code))

    found = found_by_runs(runs, listed, decoded)

    dropped = []
    for c in sorted(c for c, code in encoded.items() if code is None):
        if dropped and dropped[-1][1] == c - 1:
            dropped[-1][1] = c
        else:
            dropped.append([c, c])

    exceptions = []
    for c in sorted(set(found) | set(encoded)):
        if encoded.get(c, NO_CODE) is None:
            continue  # dropped
        want = encoded.get(c, NO_CODE)
        if found.get(c, NO_CODE) != want:
            exceptions.append((c, want))
    return listed, exceptions, dropped


def check(runs, values, listed, exceptions, dropped, decoded, encoded):
    """The tables give back every code and character iconv gave, and nothing more."""
    for code in range(PAIR_BASE + len(LEADS) * len(TRAILS)):
        if character_of(runs, values, code) != decoded.get(code):
            sys.exit(f"make_cp932_table.py: the tables decode code number {code} wrongly")
    table = found_by_runs(runs, listed, decoded)
    table.update((c, None if code == NO_CODE else code) for c, code in exceptions)
    for first, last in dropped:
        for c in range(first, last + 1):
            table[c] = "nothing"
    for c in range(0x110000):
        want = encoded.get(c, "none")
        want = "nothing" if want is None else want
        got = table.get(c, "none")
        got = "none" if got is None else got
        if got != want:
            sys.exit(f"make_cp932_table.py: the tables encode U+{c:04X} wrongly")


def write(path, runs, values, listed, exceptions, dropped):
    def rows(items, per_line):
        items = list(items)
        return "\n".join("    " + " ".join(items[i: i + per_line])
                         for i in range(0, len(items), per_line))

    text = [
        "// Made by cmake/make_cp932_table.py from the build machine's iconv; not to be edited.",
        "",
        "constexpr Run kRuns[] = {",
        rows((f"{{{first}, {count}, 0x{value:04X}, {'true' if linear else 'false'}}},"
              for first, count, value, linear in runs), 3),
        "};",
        "",
        "constexpr std::uint16_t kValues[] = {",
        rows((f"0x{v:04X}," for v in values), 10),
        "};",
        "",
        "constexpr Index kByCharacter[] = {",
        rows((f"{code}," for code in listed), 12),
        "};",
        "",
        "constexpr Exception kExceptions[] = {",
        rows((f"{{0x{c:04X}, {'kNoCode' if code == NO_CODE else code}}},"
              for c, code in exceptions), 4),
        "};",
        "",
        "constexpr Range kDropped[] = {",
        rows((f"{{0x{first:04X}, 0x{last:04X}}}," for first, last in dropped), 4),
        "};",
        "",
    ]
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(text))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    decoded, encoded = read_converter(Iconv())
    runs, values = make_runs(decoded)
    listed, exceptions, dropped = make_encoding(runs, values, decoded, encoded)
    if not exceptions or not dropped:
        # Each array needs an element in C++; an entry no character reaches stands in.
        exceptions = exceptions or [(0x110000, NO_CODE)]
        dropped = dropped or [(0x110000, 0x110000)]
    check(runs, values, listed, exceptions, dropped, decoded, encoded)
    write(sys.argv[1], runs, values, listed, exceptions, dropped)


if __name__ == "__main__":
    main()
