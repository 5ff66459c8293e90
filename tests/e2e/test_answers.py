"""The network's answers to a press (ICMP errors), heard after the send and said for the command
they quote: every reject nft can answer with, and answers that come late, after the next press
has already arrived. All traffic stays on the test namespace's own loopback."""
import socket
import struct
import subprocess
import unittest

from harness import (LOADED, START, STOP, ProgramTestCase, configuration, disk_absent, disk_drawn, shows_exactly,
                     unused_port)


def nft(*command, check=True):
    subprocess.run(["nft", *command], check=check, timeout=10, capture_output=True)


def refused(command, port, operation="update"):
    return ('[warning] ofxOscSender: %s(): "%s" refused by 127.0.0.1:%d (nothing listens on that port)\n'
            % (operation, command, port))


def not_sent(command, reason, operation="update"):
    return '[ error ] ofxOscSender: %s(): "%s" not sent: %s\n' % (operation, command, reason)


def checksum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    total = (total >> 16) + (total & 0xFFFF)
    total += total >> 16
    return ~total & 0xFFFF


def forge_unreachable(code, source_port, destination_port, payload):
    """Sends this machine an ICMP "destination unreachable" (code) that quotes a datagram sent
    from 127.0.0.1:source_port to 127.0.0.1:destination_port, as a router on the way would: the
    quote's IP and UDP headers rebuilt from what the recorder saw, then the datagram itself."""
    udp = struct.pack("!HHHH", source_port, destination_port, 8 + len(payload), 0) + payload
    loopback = socket.inet_aton("127.0.0.1")
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0x4000, 64, socket.IPPROTO_UDP, 0,
                         loopback, loopback)
    header = header[:10] + struct.pack("!H", checksum(header)) + header[12:]
    body = struct.pack("!BBHI", 3, code, 0, 0) + header + udp
    icmp = body[:2] + struct.pack("!H", checksum(body)) + body[4:]
    with socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP) as raw:
        raw.sendto(icmp, ("127.0.0.1", 0))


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
        # The recorder's machine answers with each ICMP reject nft has; the datagram left, so
        # the answer is heard after the send, between events.
        # (nft's reject type, what is logged for "/START", the window's line)
        cases = (
            ("port-unreachable", lambda port: refused("/START", port), "/START refused"),
            ("host-unreachable", lambda port: not_sent("/START", "No route to host"), "/START not sent"),
            ("net-unreachable", lambda port: not_sent("/START", "Network is unreachable"), "/START not sent"),
            ("prot-unreachable", lambda port: not_sent("/START", "Protocol not available"), "/START not sent"),
            ("admin-prohibited", lambda port: not_sent("/START", "No route to host"), "/START not sent"),
            ("host-prohibited", lambda port: not_sent("/START", "No route to host"), "/START not sent"),
            ("net-prohibited", lambda port: not_sent("/START", "Network is unreachable"), "/START not sent"),
        )
        for kind, said, line in cases:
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

    def test_an_answer_after_the_next_press_is_said_for_the_press_it_quotes(self):
        # A slow way back: "/START" arrived, then "/STOP" did, and only then comes an answer
        # quoting "/START". It is said for "/START", never for "/STOP", and the window shows it
        # until the next press arrives.
        # (ICMP code, what is logged, the window's line)
        cases = (
            (3, lambda port: refused("/START", port), "/START refused"),
            (1, lambda port: not_sent("/START", "No route to host"), "/START not sent"),
        )
        for code, said, line in cases:
            with self.subTest(code=code):
                recorder = self.receiver()
                program = self.start_program(recorder.port)
                program.click(1)
                recorder.socket.settimeout(2)
                start, (_, start_port) = recorder.socket.recvfrom(65536)
                self.assertEqual(start, START)
                program.click(1)
                self.assertEqual(recorder.receive(), STOP)
                self.assertShows(program, recorder.port, None, False)
                forge_unreachable(code, start_port, recorder.port, start)
                self.assertShows(program, recorder.port, line, False)
                self.assertEqual(program.stderr() + program.stdout(), LOADED + said(recorder.port))
                # The next press that arrives clears it.
                program.click(1)
                self.assertEqual(recorder.receive(), START)
                self.assertShows(program, recorder.port, None, True)
                self.assertIsNone(recorder.receive(0.3), "one datagram a press")
                program.key("Escape")
                self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
