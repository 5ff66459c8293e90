"""The network changing under the program: up only after the start, the machine's address changed
mid-session. The recorder listens in a network namespace of the test's own, joined to the test's
namespace by a veth pair with test addresses (198.18.0.0/15), so nothing leaves the machine."""
import select
import subprocess
import sys
import unittest

from harness import (LOADED, START, STOP, WAIT_SCALE, ProgramTestCase, configuration, disk_absent, disk_drawn,
                     stop_process)

PORT = 23000
OURS = "198.18.0.1/24"
CHANGED = "198.18.0.3/24"
RECORDER = "198.18.0.2"

# The recorder: binds PORT on every address of its namespace, says "ready", then prints each
# datagram's source address, source port and bytes (hex), one line each.
RECORDER_SCRIPT = """
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", int(sys.argv[1])))
print("ready", flush=True)
while True:
    data, (host, port) = s.recvfrom(65536)
    print(host, port, data.hex(), flush=True)
"""


def ip(*arguments, pid=None):
    command = ["ip", *arguments] if pid is None else ["nsenter", "--target", str(pid), "--net", "ip", *arguments]
    subprocess.run(command, check=True, timeout=10, capture_output=True)


class Recorder:
    """A recorder in a network namespace of its own, its end of the veth pair not yet there."""

    def __init__(self):
        self.process = subprocess.Popen(["unshare", "--net", sys.executable, "-u", "-c", RECORDER_SCRIPT,
                                         str(PORT)], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        assert self.line(5) == "ready"

    def line(self, timeout):
        readable, _, _ = select.select([self.process.stdout], [], [], timeout * WAIT_SCALE)
        return self.process.stdout.readline().strip() if readable else None

    def receive(self, timeout=2.0):
        """(source address, source port, datagram) of the next datagram, or None after timeout."""
        line = self.line(timeout)
        if line is None:
            return None
        host, port, data = line.split()
        return host, int(port), bytes.fromhex(data)

    def connect(self, our_address=OURS):
        """The veth pair: our end with our_address, the recorder's with RECORDER."""
        ip("link", "add", "tc0", "type", "veth", "peer", "name", "tc1")
        ip("link", "set", "tc1", "netns", str(self.process.pid))
        ip("address", "add", RECORDER + "/24", "dev", "tc1", pid=self.process.pid)
        ip("link", "set", "tc1", "up", pid=self.process.pid)
        ip("address", "add", our_address, "dev", "tc0")
        ip("link", "set", "tc0", "up")

    def close(self):
        stop_process(self.process)
        # Deleting one end deletes the pair; gone already when the recorder's namespace went.
        subprocess.run(["ip", "link", "delete", "tc0"], check=False, timeout=10, capture_output=True)


class NetworkChanges(ProgramTestCase):
    def recorder(self):
        recorder = Recorder()
        self.addCleanup(recorder.close)
        return recorder

    def press(self, program, expected_picture):
        program.click(1)
        program.wait_picture(expected_picture)

    def test_a_start_before_the_network_sends_the_first_press_that_finds_it(self):
        recorder = self.recorder()
        program = self.start(configuration_text=configuration(RECORDER, PORT))
        program.wait_viewable()
        self.assertEqual(program.stderr(), LOADED + "[ error ] ofxOscSender: unable to connect udp socket\n")
        self.press(program, disk_drawn)
        self.assertIsNone(recorder.receive(0.3))
        self.assertEqual(program.stderr(), LOADED + "[ error ] ofxOscSender: unable to connect udp socket\n"
                         "[ error ] ofxOscSender: trying to send before setup\n")
        recorder.connect()
        for expected in (STOP, START, STOP):
            program.click(1)
            received = recorder.receive()
            self.assertIsNotNone(received, "the press after the network came up")
            self.assertEqual(received[2], expected)
        self.assertIsNone(recorder.receive(0.3), "one datagram a press")
        self.assertEqual(program.stderr().count("\n"), 3, "nothing more logged once sent")

    def test_an_address_change_between_two_presses_loses_neither(self):
        recorder = self.recorder()
        recorder.connect()
        program = self.start(configuration_text=configuration(RECORDER, PORT))
        program.wait_viewable()
        before = []
        for expected, picture in ((START, disk_drawn), (STOP, disk_absent)):
            program.click(1)
            received = recorder.receive()
            self.assertIsNotNone(received)
            self.assertEqual((received[0], received[2]), ("198.18.0.1", expected))
            before.append(received[1])
            program.wait_picture(picture)
        self.assertEqual(before[0], before[1], "one socket while nothing changes")
        # A new lease: the old address goes, another comes on the same interface.
        ip("address", "delete", OURS, "dev", "tc0")
        ip("address", "add", CHANGED, "dev", "tc0")
        sources = []
        for expected in (START, STOP):
            program.click(1)
            received = recorder.receive()
            self.assertIsNotNone(received, "the press after the address change")
            self.assertEqual((received[0], received[2]), ("198.18.0.3", expected))
            sources.append(received[1])
        program.wait_picture(disk_absent)
        self.assertEqual(sources[0], sources[1], "later presses go on from the new socket")
        self.assertIsNone(recorder.receive(0.3), "one datagram a press")
        self.assertEqual(program.stderr(), LOADED)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
