"""Property-list interchange with Python's plistlib, the reference reader and writer.

    plist_interop.py check FILE   exit 0 if plistlib reads FILE to EXPECTED plus OURS_ONLY
    plist_interop.py write FILE   write EXPECTED with plistlib

PlistInteropTest in PlistTest.cpp builds the same content in C++; keep the two in step.
"""

import math
import plistlib
import struct
import sys


class Float32:
    """A value the C++ side holds as a float: any double that narrows to the same float matches."""

    def __init__(self, value):
        self.value = value


def narrow(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


EXPECTED = {
    "text": "plain",
    "escaped": "a & b < c > d \"quoted\" 'single' ]]> &amp;",
    "unicode": "B\u00e4r \u2744 \u96ea \U0001F600",
    "blank": "",
    "spaces": "  two leading, one trailing ",
    "lines": "one\ntwo\tthree",
    "integer": 42,
    "negative": -7,
    "beyondDouble": 2**53 + 1,
    "min64": -(2**63),
    "max64": 2**63 - 1,
    "double": 0.1,
    "third": 1 / 3,
    "tiny": 5e-324,
    "infinite": math.inf,
    "float": Float32(0.1),
    "floatLargest": Float32(3.4028234663852886e38),
    "yes": True,
    "no": False,
    "bytes": b"\x00\x01\xff",
    "key & <odd>": "value",
    "": "empty key",
    "list": ["a", 1, False, [], {}],
    "nested": {"inner": {"deep": [1, "two", 3.5, {"k": "v"}]}, "empty": {}},
}

# plistlib turns "\r" into "\n" when it writes, so only files written by us carry it.
OURS_ONLY = {
    "carriageReturn": "one\r\ntwo\rthree",
}


def same(expected, actual, where):
    if isinstance(expected, Float32):
        if not isinstance(actual, float) or narrow(actual) != narrow(expected.value):
            return f"{where}: expected a real narrowing to {narrow(expected.value)!r}, got {actual!r}"
        return None
    if isinstance(expected, bool) or isinstance(actual, bool):
        if type(expected) is not type(actual) or expected != actual:
            return f"{where}: expected {expected!r}, got {actual!r}"
        return None
    if type(expected) is not type(actual):
        return f"{where}: expected {type(expected).__name__} {expected!r}, got {type(actual).__name__} {actual!r}"
    if isinstance(expected, dict):
        if set(expected) != set(actual):
            return f"{where}: keys {sorted(expected)} != {sorted(actual)}"
        for key in expected:
            problem = same(expected[key], actual[key], f"{where}/{key}")
            if problem:
                return problem
        return None
    if isinstance(expected, list):
        if len(expected) != len(actual):
            return f"{where}: {len(expected)} elements expected, got {len(actual)}"
        for index, (e, a) in enumerate(zip(expected, actual)):
            problem = same(e, a, f"{where}[{index}]")
            if problem:
                return problem
        return None
    if expected != actual:
        return f"{where}: expected {expected!r}, got {actual!r}"
    return None


def plain(value):
    if isinstance(value, Float32):
        return narrow(value.value)
    if isinstance(value, dict):
        return {key: plain(v) for key, v in value.items()}
    if isinstance(value, list):
        return [plain(v) for v in value]
    return value


def main(argv):
    if len(argv) != 3 or argv[1] not in ("check", "write"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, path = argv[1], argv[2]
    if mode == "write":
        with open(path, "wb") as out:
            plistlib.dump(plain(EXPECTED), out, fmt=plistlib.FMT_XML, sort_keys=True)
        return 0
    with open(path, "rb") as source:
        actual = plistlib.load(source, fmt=plistlib.FMT_XML)
    problem = same({**EXPECTED, **OURS_ONLY}, actual, "root")
    if problem:
        print(problem, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
