#!/usr/bin/python3
"""Takes the README's pictures from the real program: idle, then recording; and, given a second
file, the window with each of its status lines, each brought about for real.

Usage: TAKECALLER=build/takecaller tools/make_screenshot.py docs/screenshot.png
       TAKECALLER=build/takecaller tests/e2e/isolated.sh tools/make_screenshot.py docs/screenshot.png \\
           docs/status-lines.png
The status lines need the namespaces of tests/e2e/isolated.sh (a firewall rule, a network without
a name server, a network that is down), and so root.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Program, Xvfb, configuration, disk_drawn, first_frame, shows_exactly  # noqa: E402
from status_texts import status_texts  # noqa: E402
from PIL import Image  # noqa: E402

GAP = 16
BACKDROP = (40, 40, 40)


def side_by_side(pictures):
    picture = Image.new("RGB", (len(pictures) * (200 + GAP) - GAP, 200), BACKDROP)
    for index, window in enumerate(pictures):
        picture.paste(window, (index * (200 + GAP), 0))
    return picture


def nft(*command, check=True):
    subprocess.run(["nft", *command], check=check, timeout=10, capture_output=True)


def dropping(port):
    """A local firewall dropping what goes to the port: every send is refused."""
    nft("add table ip takecaller-screenshot")
    nft("add chain ip takecaller-screenshot out { type filter hook output priority 0 ; }")
    nft("add rule ip takecaller-screenshot out udp dport %d drop" % port)
    return lambda: nft("delete table ip takecaller-screenshot", check=False)


def status_pictures(xvfb):
    """The window showing each status line, in the order the window gives them precedence."""
    # Inside the namespaces every port is free: the recorders' usual one.
    refused = dropped = 23000
    # (what the window says, the configuration, how it is started, presses, what undoes it)
    line = status_texts()
    cases = [
        ("IP: \nport: -1\n%s\n" % line["noConfiguration"], None, (), 0, None),
        ("IP: recorder.invalid\nport: 23000\n%s\n" % line["hostNotFound"], configuration("recorder.invalid", 23000),
         (), 0, None),
        ("IP: localhost\nport: 23000\n%s\n" % line["notConnected"], configuration("localhost", 23000),
         ("unshare", "-n"), 0, None),
        ("IP: 127.0.0.1\nport: %d\n/START%s\n" % (dropped, line["notSent"]), configuration("127.0.0.1", dropped), (),
         1, dropping(dropped)),
        ("IP: 127.0.0.1\nport: %d\n/START%s\n" % (refused, line["refused"]), configuration("127.0.0.1", refused), (),
         1, None),
    ]
    pictures = []
    for text, configuration_text, prefix, presses, undo in cases:
        program = Program(xvfb, configuration_text=configuration_text, prefix=prefix)
        try:
            program.wait_viewable()
            for _ in range(presses):
                program.click(1)
            pictures.append(program.wait_picture(
                lambda image: shows_exactly(image, text) and (disk_drawn(image) if presses else True),
                what=text.splitlines()[-1]))
        finally:
            program.close()
            if undo:
                undo()
    return pictures


def main(target, status_target=None):
    xvfb = Xvfb()
    try:
        program = Program(xvfb, shipped=True)
        try:
            program.wait_viewable()
            idle = program.wait_picture(lambda image: first_frame(image, "IP: localhost\nport: 23000\n"))
            program.click(1)
            recording = program.wait_picture(disk_drawn)
            side_by_side([idle, recording]).save(target)
        finally:
            program.close()
        if status_target:
            side_by_side(status_pictures(xvfb)).save(status_target)
    finally:
        xvfb.stop()


if __name__ == "__main__":
    main(*sys.argv[1:3])
