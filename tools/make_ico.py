#!/usr/bin/python3
"""Packs the icon PNGs drawn by make_icon.py, one per size, into one Windows
.ico file holding all seven sizes exactly as drawn (none is rescaled).

Usage: tools/make_ico.py desktop/icons OUTPUT.ico
"""
import os
import sys

from PIL import Image

SIZES = (16, 24, 32, 48, 64, 128, 256)


def main(folder, output):
    images = [Image.open(os.path.join(folder, "%dx%d" % (size, size), "takecaller.png")).convert("RGBA")
              for size in SIZES]
    largest, smaller = images[-1], images[:-1]
    largest.save(output, format="ICO", sizes=[(size, size) for size in SIZES], append_images=smaller)


if __name__ == "__main__":
    main(*sys.argv[1:])
