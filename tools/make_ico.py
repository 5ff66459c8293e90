#!/usr/bin/python3
"""Packs the icon PNGs drawn by make_icon.py, one per size, into one Windows
.ico file holding every size exactly as drawn (none is rescaled).

Usage: tools/make_ico.py desktop/icons OUTPUT.ico SIZE...
"""
import os
import sys

from PIL import Image


def main(folder, output, *sizes):
    sizes = sorted(int(size) for size in sizes)
    images = [Image.open(os.path.join(folder, "%dx%d" % (size, size), "takecaller.png")).convert("RGBA")
              for size in sizes]
    largest, smaller = images[-1], images[:-1]
    largest.save(output, format="ICO", sizes=[(size, size) for size in sizes], append_images=smaller)


if __name__ == "__main__":
    main(*sys.argv[1:])
