"""Bursts, absent recorders and hostile configuration files, against the built program."""
import os
import random
import time
import unittest

from harness import (LOADED, NOT_LOADED, START, STOP, ProgramTestCase, Receiver, configuration, disk_absent,
                     disk_drawn, ring_drawn, text_mismatches)

class Presses(ProgramTestCase):
    def test_burst_of_a_thousand_presses(self):
        recorder = self.receiver()
        program = self.start(configuration_text=configuration("127.0.0.1", recorder.port))
        program.wait_viewable()
        program.wait_picture(disk_absent)
        program.burst(1000)
        received = []
        deadline = time.monotonic() + 30
        while len(received) < 1000 and time.monotonic() < deadline:
            datagram = recorder.receive(timeout=1)
            if datagram is not None:
                received.append(datagram)
        self.assertIsNone(recorder.receive(timeout=0.5), "no datagram beyond the presses")
        self.assertEqual(len(received), 1000)
        for index, datagram in enumerate(received):
            self.assertEqual(datagram, START if index % 2 == 0 else STOP, "datagram %d" % index)
        program.wait_picture(disk_absent, what="an even count of presses ends idle")

    def test_recorder_that_comes_up_late_gets_the_next_press(self):
        probe = Receiver()  # a free port, then left unbound
        port = probe.port
        probe.close()
        program = self.start(configuration_text=configuration("127.0.0.1", port))
        program.wait_viewable()
        for press in range(3):
            program.click(1)
            program.wait_picture(disk_drawn if press % 2 == 0 else disk_absent)
            time.sleep(0.1)  # lets the "port unreachable" answer come back
        recorder = self.receiver(port)
        program.click(1)
        self.assertEqual(recorder.receive(), STOP)
        program.wait_picture(disk_absent)
        self.assertEqual(program.stderr(), LOADED)
        self.assertEqual(program.stdout(), "")
        self.assertIsNone(program.process.poll())


def hostile_cases():
    """(name, what to put in data/, expected stdout, stderr, text drawn)."""
    rng = random.Random(20261221)
    long_host = "h" * 10000
    odd_host = "a\tb\x01c\xc3\xa9d\x7fe\n[ error ] injected"
    not_loaded = (NOT_LOADED, "", "IP: \nport: -1\n")
    unresolved = '[warning] ofxOscSender: setup(): host "" not found, sending to 0.0.0.0\n'
    return [
        ("deep nesting", "<takecaller>" + "<a>" * 50000 + "</a>" * 50000 + "</takecaller>",
         NOT_LOADED + unresolved,
         '[ error ] ofxXmlSettings: loadFile(): "configuration.xml" is nested deeper than 1000 levels\n',
         "IP: \nport: -1\n"),
        ("10 MB of text", '<takecaller><ip value="127.0.0.1"/><port value="9"/>' +
         "lorem ipsum dolor sit amet " * 388000 + "</takecaller>", "", LOADED, "IP: 127.0.0.1\nport: 9\n"),
        ("random binary", bytes(rng.randrange(256) for _ in range(65536)),
         not_loaded[0] + unresolved, not_loaded[1], not_loaded[2]),
        ("NUL bytes inside attribute values",
         b'<takecaller><ip value="127.0.0.1\0evil"/><port value="9\0"/></takecaller>',
         not_loaded[0] + unresolved, not_loaded[1], not_loaded[2]),
        ("a directory named configuration.xml", "directory", not_loaded[0] + unresolved, not_loaded[1],
         not_loaded[2]),
        ("a dangling symbolic link", "dangling", not_loaded[0] + unresolved, not_loaded[1], not_loaded[2]),
        ("a UTF-16 file", '<takecaller><ip value="127.0.0.1"/><port value="9"/></takecaller>'.encode("utf-16"),
         not_loaded[0] + unresolved, not_loaded[1], not_loaded[2]),
        ("an ip value of 10,000 characters", configuration(long_host, 9),
         '[warning] ofxOscSender: setup(): host "%s" not found, sending to 0.0.0.0\n' % long_host, LOADED,
         "IP: %s\nport: 9\n" % long_host),
        ("control characters and bytes above 127 in the host",
         ('<takecaller><ip value="%s"/><port value="9"/></takecaller>' % odd_host).encode("latin-1"),
         '[warning] ofxOscSender: setup(): host "a\\x09b\\x01c\\xc3\\xa9d\\x7fe\\x0a[ error ] injected" not found, '
         'sending to 0.0.0.0\n', LOADED, "IP: %s\nport: 9\n" % odd_host),
    ]


class HostileConfigurations(ProgramTestCase):
    def test_each_file_gives_its_outcome_and_the_window_runs(self):
        for name, content, stdout, stderr, text in hostile_cases():
            with self.subTest(name):
                program = self.start(prepare=lambda target, content=content: place(content, target))
                program.wait_viewable(timeout=5)
                program.wait_picture(lambda image, text=text: ring_drawn(image) and not text_mismatches(image, text),
                                     timeout=5, what="the destination text")
                self.assertEqual(program.stdout(), stdout)
                self.assertEqual(program.stderr(), stderr)
                program.click(1)
                program.wait_picture(disk_drawn, timeout=5)
                program.key("Escape")
                self.assertEqual(program.wait_exit(), 0)


def place(content, target):
    """Puts the case's configuration.xml (or what stands in its place) at target."""
    if content == "directory":
        os.mkdir(target)
    elif content == "dangling":
        os.symlink(os.path.join(os.path.dirname(target), "nowhere.xml"), target)
    else:
        with open(target, "wb") as file:
            file.write(content.encode("latin-1") if isinstance(content, str) else content)


if __name__ == "__main__":
    unittest.main()
