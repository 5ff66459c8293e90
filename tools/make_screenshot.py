#!/usr/bin/python3
"""Takes the README's screenshot from the real program: idle, then recording.

Usage: TAKECALLER=build/takecaller tools/make_screenshot.py docs/screenshot.png
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Program, Xvfb, disk_drawn, first_frame  # noqa: E402
from PIL import Image  # noqa: E402


def main(target):
    xvfb = Xvfb()
    program = Program(xvfb, shipped=True)
    try:
        program.wait_viewable()
        idle = program.wait_picture(lambda image: first_frame(image, "IP: localhost\nport: 23000\n"))
        program.click(1)
        recording = program.wait_picture(disk_drawn)
        picture = Image.new("RGB", (416, 200), (40, 40, 40))
        picture.paste(idle, (0, 0))
        picture.paste(recording, (216, 0))
        picture.save(target)
    finally:
        program.close()
        xvfb.stop()


if __name__ == "__main__":
    main(sys.argv[1])
