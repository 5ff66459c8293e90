"""The network's answers to a press (ICMP errors), heard when they come and said for the datagram
they quote: every reject nft can answer with, answers from the recorder's machine and from a
router on the way, answers that come late (after the next press has arrived, or 12 s after the
press), and answers that quote nothing the program sent. All traffic stays on the test
namespace's own loopback."""
import socket
import struct
import subprocess
import time
import unittest

from harness import (LOADED, START, STOP, ProgramTestCase, configuration, disk_absent, disk_drawn, shows_exactly,
                     unused_port)
from icmp import RECORDER, ROUTER, forge_unreachable


def nft(*command, check=True):
    subprocess.run(["nft", *command], check=check, timeout=10, capture_output=True)


def refused(command, port, operation="tick", reason="nothing listens on that port"):
    return ('[warning] ofxOscSender: %s(): "%s" refused by 127.0.0.1:%d (%s)\n'
            % (operation, command, port, reason))


def not_sent(command, reason, operation="tick"):
    return '[ error ] ofxOscSender: %s(): "%s" not sent: %s\n' % (operation, command, reason)


class Answers(ProgramTestCase):
    def start_program(self, port):
        program = self.start(configuration_text=configuration("127.0.0.1", port))
        program.wait_viewable()
        return program

    def assertShows(self, program, port, line, recording):
        disk = disk_drawn if recording else disk_absent
        text = "IP: 127.0.0.1\nport: %d\n" % port + (line + "\n" if line else "")
        program.wait_picture(lambda image: disk(image) and shows_exactly(image, text),
                             what="%r, %s" % (line, "recording" if recording else "idle"))

    def test_every_reject_is_said_for_its_press_and_cleared_by_the_next_that_arrives(self):
        # The recorder's machine (its own address answers) turns the press away with each ICMP
        # reject nft has: refused, whatever the code, with the system's reason. The datagram
        # left, so the answer is heard after the send, between events.
        # (nft's reject type, what is logged for "/START")
        cases = (
            ("port-unreachable", lambda port: refused("/START", port)),
            ("host-unreachable", lambda port: refused("/START", port, reason="No route to host")),
            ("net-unreachable", lambda port: refused("/START", port, reason="Network is unreachable")),
            ("prot-unreachable", lambda port: refused("/START", port, reason="Protocol not available")),
            ("admin-prohibited", lambda port: refused("/START", port, reason="No route to host")),
            ("host-prohibited", lambda port: refused("/START", port, reason="No route to host")),
            ("net-prohibited", lambda port: refused("/START", port, reason="Network is unreachable")),
        )
        line = "/START refused"
        for kind, said in cases:
            with self.subTest(kind):
                port = unused_port()
                recorder = self.receiver(port)
                nft("add table ip takecaller")
                self.addCleanup(nft, "delete table ip takecaller", check=False)
                nft("add chain ip takecaller in { type filter hook input priority 0 ; }")
                nft("add rule ip takecaller in udp dport %d reject with icmp type %s" % (port, kind))
                program = self.start_program(port)
                program.click(1)
                self.assertShows(program, port, line, True)
                self.assertIsNone(recorder.receive(0.1), "the reject took it")
                nft("delete table ip takecaller")
                program.click(1)
                self.assertEqual(recorder.receive(), STOP)
                self.assertShows(program, port, None, False)
                self.assertIsNone(recorder.receive(0.3), "sent once: the answer came after the send")
                self.assertEqual(program.stderr() + program.stdout(), LOADED + said(port))
                program.key("Escape")
                self.assertEqual(program.wait_exit(), 0)

    def start_arrived(self):
        """A program whose "/START" arrived; its recorder, and the port it left from."""
        recorder = self.receiver()
        program = self.start_program(recorder.port)
        program.click(1)
        recorder.socket.settimeout(2)
        start, (_, source_port) = recorder.socket.recvfrom(65536)
        self.assertEqual(start, START)
        self.assertShows(program, recorder.port, None, True)
        return program, recorder, source_port

    def start_and_stop_arrived(self):
        """A program whose "/START" and "/STOP" both arrived; its recorder, and the port they left from."""
        program, recorder, source_port = self.start_arrived()
        program.click(1)
        self.assertEqual(recorder.receive(), STOP)
        self.assertShows(program, recorder.port, None, False)
        return program, recorder, source_port

    def test_an_answer_after_the_next_press_is_said_for_the_press_it_quotes(self):
        # A slow way back: "/START" arrived, then "/STOP" did, and only then comes an answer
        # quoting "/START". It is said for "/START", never for "/STOP", and the window shows it
        # until the next press arrives. From the recorder's address it is a refusal; from a
        # router, the press never got there.
        # (ICMP code, who answers, what is logged, the window's line)
        cases = (
            (3, RECORDER, lambda port: refused("/START", port), "/START refused"),
            (1, RECORDER, lambda port: refused("/START", port, reason="No route to host"), "/START refused"),
            (13, RECORDER, lambda port: refused("/START", port, reason="No route to host"), "/START refused"),
            (1, ROUTER, lambda port: not_sent("/START", "No route to host"), "/START not sent"),
            (3, ROUTER, lambda port: not_sent("/START", "Connection refused"), "/START not sent"),
        )
        for code, answerer, said, line in cases:
            with self.subTest(code=code, answerer=answerer):
                program, recorder, source_port = self.start_and_stop_arrived()
                forge_unreachable(code, source_port, recorder.port, START, answerer)
                self.assertShows(program, recorder.port, line, False)
                self.assertEqual(program.stderr() + program.stdout(), LOADED + said(recorder.port))
                # The next press that arrives clears it.
                program.click(1)
                self.assertEqual(recorder.receive(), START)
                self.assertShows(program, recorder.port, None, True)
                self.assertIsNone(recorder.receive(0.3), "one datagram a press")
                program.key("Escape")
                self.assertEqual(program.wait_exit(), 0)

    def test_an_answer_that_quotes_the_headers_only_is_for_the_newest_press(self):
        # RFC 792's minimum, as small stacks send it: the IP and UDP headers, no datagram.
        # "/STOP" went out last: the answer names it, never "/START".
        program, recorder, source_port = self.start_and_stop_arrived()
        forge_unreachable(3, source_port, recorder.port, b"")
        self.assertShows(program, recorder.port, "/STOP refused", False)
        self.assertEqual(program.stderr() + program.stdout(), LOADED + refused("/STOP", recorder.port))
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_an_answer_that_quotes_nothing_sent_is_never_shown(self):
        # Forged: "/STOP" when only "/START" went out; a made-up command; a datagram to the
        # recorder from another port; and, once "/START" has been answered, a second answer to it.
        made_up = START[:16] + struct.pack("!i", 24) + b"/REC_OK_ALL_GOOD\0\0\0\0,\0\0\0"
        program, recorder, source_port = self.start_arrived()
        forge_unreachable(3, source_port, recorder.port, STOP)
        forge_unreachable(3, source_port, recorder.port, made_up)
        forge_unreachable(3, source_port, recorder.port, START + b"\0\0\0\0")
        time.sleep(0.5)
        self.assertShows(program, recorder.port, None, True)
        self.assertEqual(program.stderr() + program.stdout(), LOADED)
        forge_unreachable(3, source_port, recorder.port, START)
        self.assertShows(program, recorder.port, "/START refused", True)
        forge_unreachable(3, source_port, recorder.port, START)
        time.sleep(0.5)
        self.assertEqual(program.stderr() + program.stdout(), LOADED + refused("/START", recorder.port))
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_an_answer_12_s_after_its_press_shows_at_once_with_no_input(self):
        # No watch of any length: the answer is waited for by the system, and shown within a
        # quarter of a second of its coming, however late.
        program, recorder, source_port = self.start_arrived()
        time.sleep(12)
        answered = time.monotonic()
        forge_unreachable(1, source_port, recorder.port, START, ROUTER)
        self.assertShows(program, recorder.port, "/START not sent", True)
        shown = time.monotonic() - answered
        print("answer 12 s after its press shown %.3f s after it came" % shown)
        self.assertLess(shown, 0.25)
        self.assertEqual(program.stderr() + program.stdout(), LOADED + not_sent("/START", "No route to host"))
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)


    def test_a_failed_arp_12_s_after_the_press_shows_within_a_quarter_second_of_its_answer(self):
        # The real thing: a recorder on a link where no one answers ARP, the kernel asking three
        # times 4 s apart. Its "host unreachable" comes about 12 s after the press, from this
        # machine (not the recorder): "/START not sent", shown with no input.
        subprocess.run(["ip", "link", "add", "takecaller0", "type", "veth", "peer", "name", "takecaller1"],
                       check=True, timeout=10)
        self.addCleanup(subprocess.run, ["ip", "link", "delete", "takecaller0"], check=False, timeout=10)
        for command in (["ip", "addr", "add", "198.18.0.1/24", "dev", "takecaller0"],
                        ["ip", "link", "set", "takecaller0", "up"], ["ip", "link", "set", "takecaller1", "up"]):
            subprocess.run(command, check=True, timeout=10)
        # (The test's own network namespace: its settings are its own.)
        for setting, value in (("retrans_time_ms", "4000"), ("mcast_solicit", "3")):
            with open("/proc/sys/net/ipv4/neigh/takecaller0/" + setting, "w") as file:
                file.write(value)
        port = unused_port()
        program = self.start(configuration_text=configuration("198.18.0.2", port))
        program.wait_viewable()
        text = "IP: 198.18.0.2\nport: %d\n" % port
        with socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP) as icmp:
            pressed = time.monotonic()
            program.click(1)
            icmp.settimeout(20)
            while True:
                packet = icmp.recv(65536)
                if packet[20] == 3 and packet[21] == 1:  # destination unreachable: host
                    break
            answered = time.monotonic()
        program.wait_picture(lambda image: disk_drawn(image) and shows_exactly(image, text + "/START not sent\n"),
                             what="/START not sent")
        shown = time.monotonic() - answered
        print("a failed ARP answered %.1f s after the press, shown %.3f s after the answer"
              % (answered - pressed, shown))
        self.assertGreater(answered - pressed, 11)
        self.assertLess(shown, 0.25)
        self.assertEqual(program.stderr() + program.stdout(), LOADED + not_sent("/START", "No route to host"))
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)

if __name__ == "__main__":
    unittest.main()
