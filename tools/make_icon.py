#!/usr/bin/python3
"""Renders takecaller's icon at each size it ships in: a red disk inside a
white ring on black, the program's own look.

Each size is drawn on its own, 8 times larger and then reduced, with the
ring's width and the margins rounded to whole pixels of that size, so the
small icons stay crisp instead of being a blur of the large one.

Usage: tools/make_icon.py desktop/icons SIZE...   (the sizes of TAKECALLER_ICON_SIZES in CMakeLists.txt)
"""
import os
import sys

from PIL import Image, ImageDraw

OVERSAMPLE = 8
RED = (255, 0, 0, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)


def render(size):
    ring = max(1, round(size / 24))          # white ring width, whole pixels
    margin = max(1, round(size / 16))        # black border around the ring
    gap = max(1, round(size / 32))           # black between ring and disk
    corner = round(size / 6)                 # rounded tile, as desktops show them
    big = size * OVERSAMPLE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, big - 1, big - 1), radius=corner * OVERSAMPLE, fill=BLACK)
    outer = margin * OVERSAMPLE
    draw.ellipse((outer, outer, big - 1 - outer, big - 1 - outer), fill=WHITE)
    inner = (margin + ring) * OVERSAMPLE
    draw.ellipse((inner, inner, big - 1 - inner, big - 1 - inner), fill=BLACK)
    disk = (margin + ring + gap) * OVERSAMPLE
    draw.ellipse((disk, disk, big - 1 - disk, big - 1 - disk), fill=RED)
    return image.resize((size, size), Image.LANCZOS)


def main(folder, *sizes):
    for size in map(int, sizes):
        target = os.path.join(folder, "%dx%d" % (size, size))
        os.makedirs(target, exist_ok=True)
        render(size).save(os.path.join(target, "takecaller.png"), optimize=True)


if __name__ == "__main__":
    main(sys.argv[1], *sys.argv[2:])
