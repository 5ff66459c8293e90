#!/usr/bin/python3
"""Sets the file mode of every member of an ar archive (a Debian package) to
0644, in place. CPack writes each member's mode from the file it packed,
which the builder's umask made: under umask 002 the same package would
differ in those bytes alone. (dpkg ignores the modes; reproducibility does
not.)

Usage: tools/normalize_ar_modes.py PACKAGE.deb...
"""
import sys

MAGIC = b"!<arch>\n"
HEADER = 60
MODE = slice(40, 48)  # in each member's header: octal, space-padded
SIZE = slice(48, 58)


def normalize(path):
    with open(path, "r+b") as file:
        data = bytearray(file.read())
        if not data.startswith(MAGIC):
            raise SystemExit("%s: not an ar archive" % path)
        position = len(MAGIC)
        while position + HEADER <= len(data):
            header = data[position:position + HEADER]
            header[MODE] = b"100644".ljust(8)
            data[position:position + HEADER] = header
            size = int(bytes(header[SIZE]).strip())
            position += HEADER + size + (size % 2)  # members start at even offsets
        file.seek(0)
        file.write(data)


if __name__ == "__main__":
    for package in sys.argv[1:]:
        normalize(package)
