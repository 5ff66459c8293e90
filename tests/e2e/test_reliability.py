"""Bursts, absent recorders and hostile configuration files, against the built program."""
import os
import random
import re
import subprocess
import sys
import tempfile
import time
import unittest

from harness import (LOADED, NOT_LOADED, ProgramTestCase, START, STOP, configuration, disk_absent, disk_drawn,
                     ring_drawn, shows_exactly, text_mismatches, unused_port, wait_until)

UNRESOLVED_EMPTY_HOST = '[warning] ofxOscSender: setup(): host "" not found, sending to 0.0.0.0\n'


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


def nothing_listening(test, port):
    """ICMP "port unreachable": ECONNREFUSED on the next send. Lifted by binding the port."""
    return lambda: test.receiver(port)


def nft(*command, check=True):
    subprocess.run(["nft", *command], check=check, timeout=10, capture_output=True)


def firewall_rule(test, port, verdict):
    """A recorder on the port, behind a rule with nft's verdict on this machine's output to it."""
    recorder = test.receiver(port)
    nft("add table ip takecaller")
    nft("add chain ip takecaller out { type filter hook output priority 0 ; }")
    nft("add rule ip takecaller out udp dport %d %s" % (port, verdict))
    test.addCleanup(nft, "delete table ip takecaller", check=False)
    return recorder


def firewall_rejecting(test, port):
    """ICMP "administratively prohibited": EHOSTUNREACH on the send. Lifted by removing the rule."""
    recorder = firewall_rule(test, port, "reject with icmp type admin-prohibited")

    def lift():
        nft("delete table ip takecaller")
        return recorder
    return lift


def firewall_dropping(test, port):
    """Dropped before it leaves: EPERM on every send. Not lifted."""
    recorder = firewall_rule(test, port, "drop")
    return lambda: recorder


class SendErrors(ProgramTestCase):
    def test_a_press_after_a_send_error_arrives_or_is_said(self):
        # The system reports the error left by one datagram on the next send,
        # and drops that next datagram unless it is sent again. A press the
        # system will not send at all is said, one line each, and so is one
        # that its destination refuses; the window says it too, until a
        # press gets through.
        # (A send's own error is said by sendMessage; an answer from the network, heard after
        # the send, between events.)
        def not_sent(address, reason, operation="sendMessage"):
            return '[ error ] ofxOscSender: %s(): "%s" not sent: %s\n' % (operation, address, reason)
        refused = ('[warning] ofxOscSender: tick(): "/START" refused by 127.0.0.1:%d '
                   '(nothing listens on that port)\n')
        # (name, fault, what arrives of the second press, what is logged, window's line after each press)
        cases = (
            ("port unreachable", nothing_listening, STOP, refused, ("/START refused", None)),
            # Rejected before it leaves while the rule stands.
            ("administratively prohibited", firewall_rejecting, STOP, not_sent("/START", "No route to host"),
             ("/START not sent", None)),
            ("dropped by a firewall", firewall_dropping, None,
             not_sent("/START", "Operation not permitted") + not_sent("/STOP", "Operation not permitted"),
             ("/START not sent", "/STOP not sent")),
        )
        for name, fault, arrives, said, lines in cases:
            with self.subTest(name):
                port = unused_port()
                said = said % port if "%d" in said else said
                target = "IP: 127.0.0.1\nport: %d\n" % port
                lift = fault(self, port)
                program = self.start(configuration_text=configuration("127.0.0.1", port))
                program.wait_viewable()
                program.click(1)
                program.wait_picture(lambda image: disk_drawn(image) and shows_exactly(
                    image, target + lines[0] + "\n"), what="the disk and " + lines[0])
                recorder = lift()
                program.click(1)
                self.assertEqual(recorder.receive(2 if arrives else 0.3), arrives)
                self.assertIsNone(recorder.receive(0.3), "sent once more only when the first send failed")
                program.wait_picture(lambda image: disk_absent(image) and shows_exactly(
                    image, target + (lines[1] + "\n" if lines[1] else "")), what="no disk and %s" % lines[1])
                self.assertEqual(program.stderr() + program.stdout(), LOADED + said)
                program.key("Escape")
                self.assertEqual(program.wait_exit(), 0)
                nft("delete table ip takecaller", check=False)


class FullDisk(ProgramTestCase):
    def test_the_log_writes_again_once_the_disk_has_room(self):
        # Standard output on a small file system that fills up and is freed again; each press is
        # refused (nothing listens), so each writes a line there.
        folder = tempfile.mkdtemp(prefix="takecaller-disk-")
        self.addCleanup(os.rmdir, folder)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "takecaller-disk", folder], check=True)
        self.addCleanup(subprocess.run, ["umount", folder], check=False)
        port = unused_port()
        log = os.path.join(folder, "log.txt")
        program = self.start(configuration_text=configuration("127.0.0.1", port), prefix=(
            "sh", "-c", 'exec "$0" "$@" >"%s"' % log))
        program.wait_viewable()
        filler = os.path.join(folder, "filler")
        with open(filler, "wb", buffering=0) as file:
            try:
                for _ in range(1024):  # far more than 64 KiB
                    file.write(b"\0" * 4096)
            except OSError:
                pass
        refused = ('[warning] ofxOscSender: tick(): "%s" refused by 127.0.0.1:' + str(port) +
                   ' (nothing listens on that port)\n')
        program.click(1)
        program.wait_picture(lambda image: disk_drawn(image) and shows_exactly(
            image, "IP: 127.0.0.1\nport: %d\n/START refused\n" % port))
        os.remove(filler)
        program.click(1)
        program.wait_picture(lambda image: disk_absent(image) and shows_exactly(
            image, "IP: 127.0.0.1\nport: %d\n/STOP refused\n" % port))

        def logged():
            with open(log) as file:
                return file.read()
        # The line written while the disk was full may be lost; the next one is not.
        wait_until(lambda: (refused % "/STOP") in logged(), 2, what="the line after the disk was freed")
        self.assertIn(logged(), (refused % "/STOP", refused % "/START" + refused % "/STOP"))
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)


class HostileStart(ProgramTestCase):
    def test_closed_standard_streams(self):
        # The display connection would take the closed descriptor's place.
        for stream, name in ((0, "standard input"), (1, "standard output"), (2, "standard error")):
            with self.subTest(name):
                recorder = self.receiver()
                program = self.start(configuration_text=configuration("127.0.0.1", recorder.port),
                                     prefix=("sh", "-c", 'exec %d>&-; exec "$0" "$@"' % stream))
                program.wait_viewable()
                program.click(1)
                self.assertEqual(recorder.receive(), START)
                program.wait_picture(disk_drawn)
                program.key("Escape")
                self.assertEqual(program.wait_exit(), 0)

    def test_a_log_reader_that_has_gone_ends_nothing(self):
        # Output and error on a pipe whose reader has gone; no socket (no
        # route), so every press writes a line to it.
        dead_pipe = ("import os, signal, sys; signal.signal(signal.SIGPIPE, signal.SIG_DFL); "
                     "r, w = os.pipe(); os.close(r); os.dup2(w, 1); os.dup2(w, 2); os.execvp(sys.argv[1], sys.argv[1:])")
        program = self.start(configuration_text=configuration("198.18.0.9", 9),
                             prefix=(sys.executable, "-c", dead_pipe))
        program.wait_viewable()
        for picture in (disk_drawn, disk_absent, disk_drawn):
            program.click(1)
            program.wait_picture(picture)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_a_small_stack_loads_the_configuration(self):
        recorder = self.receiver()
        program = self.start(configuration_text=deepest_nesting("127.0.0.1", recorder.port),
                             prefix=("sh", "-c", 'ulimit -s 72 && exec "$0" "$@"'),
                             environment=dict(os.environ, DISPLAY=self.xvfb.name, GALLIUM_DRIVER="softpipe"))
        program.wait_viewable()
        self.assertEqual(program.stderr(), LOADED)
        program.click(1)
        self.assertEqual(recorder.receive(), START)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_no_executable_folder_is_said_with_the_folder_used(self):
        # Without /proc the executable's folder cannot be found.
        program = self.start(configuration_text=configuration("127.0.0.1", 9), prefix=(
            "unshare", "--mount", "sh", "-c", 'mount -t tmpfs none /proc && exec "$@"', "sh"))
        program.wait_viewable()
        # (A sanitizer build's runtime adds its own warnings about /proc.)
        ours = "".join(line for line in program.stderr().splitlines(True) if not re.match(r"==\d+==", line))
        self.assertEqual(ours, '[ error ] ofDataPath: cannot find the executable\'s folder; using '
                               '"%s/data" in the working directory\n' % program.working_directory)
        self.assertEqual(program.stdout(), NOT_LOADED + UNRESOLVED_EMPTY_HOST)

    def test_a_host_not_found_names_its_likely_mistake(self):
        for host, mistake in ((" 127.0.0.2", "it has white space around it"),
                              ("127.0.0.1:23000", "it has a port in it; the port goes in <port>"),
                              ("::1", "it is an IPv6 address; only IPv4 is supported"),
                              ("recorder.", "it ends with a dot, so only a name server can answer for it"),
                              ("r\u00e9corder", "write a name that is not ASCII in its xn-- form")):
            with self.subTest(host):
                program = self.start(configuration_text=configuration(host, 9))
                program.wait_viewable()
                shown = host.encode().decode("latin-1").replace("\xc3\xa9", "\\xc3\\xa9")
                self.assertEqual(program.stdout(), '[warning] ofxOscSender: setup(): host "%s" not found (%s), '
                                 'sending to 0.0.0.0\n' % (shown, mistake))
                program.key("Escape")
                self.assertEqual(program.wait_exit(), 0)


DEEPEST = 32  # levels of elements, the root's among them, that a configuration may have


def deepest_nesting(host, port, levels=DEEPEST, closed=True):
    """A configuration with elements nested levels deep (closed, or left open)."""
    inner = levels - 1
    return ('<takecaller><ip value="%s"/><port value="%s"/>' % (host, port) + "<a>" * inner +
            ("</a>" * inner + "</takecaller>" if closed else ""))


def hostile_cases():
    """(name, what to put in data/, expected stdout, stderr, text drawn, stack limit in KiB or None)."""
    rng = random.Random(20261221)
    long_host = "h" * 10000
    odd_host = "a\tb\x01c\xc3\xa9d\x7fe\n[ error ] injected"
    not_loaded = (NOT_LOADED, "", "IP: \nport: -1\nno configuration loaded\n")
    unresolved = UNRESOLVED_EMPTY_HOST

    def refused(reason):
        return '[ error ] ofxXmlSettings: loadFile(): "configuration.xml" %s\n' % reason
    brackets = refused("has more than 1000 '<' characters")
    too_deep = refused("nests elements deeper than %d levels" % DEEPEST)
    # Built to crash or stall the parser, under the small stack README names: deep recursion in
    # the parser would crash at once, so these must be refused before it, or parsed where the
    # stack is not the limit.
    small_stack = 72
    return [
        ("the deepest nesting allowed", deepest_nesting("127.0.0.1", 9), "", LOADED, "IP: 127.0.0.1\nport: 9\n",
         small_stack),
        ("the deepest nesting allowed, unclosed", deepest_nesting("127.0.0.1", 9, closed=False),
         NOT_LOADED + unresolved, "", not_loaded[2], small_stack),
        ("one level deeper", deepest_nesting("127.0.0.1", 9, DEEPEST + 1), NOT_LOADED + unresolved, too_deep,
         not_loaded[2], small_stack),
        ("one level deeper, unclosed", deepest_nesting("127.0.0.1", 9, DEEPEST + 1, closed=False),
         NOT_LOADED + unresolved, too_deep, not_loaded[2], small_stack),
        # As deep as 1000 '<' go.
        ("998 levels, unclosed", deepest_nesting("127.0.0.1", 9, 998, closed=False), NOT_LOADED + unresolved,
         too_deep, not_loaded[2], small_stack),
        # To the parser "&#x</a>x;" is a character reference: each "<a>" opens a level, no "</a>" closes one.
        ("levels behind character references",
         '<takecaller><ip value="127.0.0.1"/><port value="9"/>' + "<a>&#x</a>x;" * 498 + "</takecaller>",
         NOT_LOADED + unresolved, too_deep, not_loaded[2], small_stack),
        ("deep nesting", "<takecaller>" + "<a>" * 50000 + "</a>" * 50000 + "</takecaller>",
         NOT_LOADED + unresolved, brackets, not_loaded[2], None),
        ("levels behind comment-like text", "<takecaller>" + "<a><!--></a>-->" * 9990,
         NOT_LOADED + unresolved, brackets, not_loaded[2], small_stack),
        ("levels behind declaration-like text", '<takecaller>' + '<a><?xml version="x></a>"?>' * 9990,
         NOT_LOADED + unresolved, brackets, not_loaded[2], small_stack),
        ("100,000 attributes", "<takecaller" + "".join(' a%d=""' % i for i in range(100000)) + "/>",
         NOT_LOADED + unresolved, refused("has more than 1000 '=' characters"), not_loaded[2], small_stack),
        ("a 4 GiB sparse file", "sparse", NOT_LOADED + unresolved, refused("is larger than 64 MiB"),
         not_loaded[2], small_stack),
        ("10 MB of text", '<takecaller><ip value="127.0.0.1"/><port value="9"/>' +
         "lorem ipsum dolor sit amet " * 388000 + "</takecaller>", "", LOADED, "IP: 127.0.0.1\nport: 9\n", None),
        ("random binary", bytes(rng.randrange(256) for _ in range(65536)),
         not_loaded[0] + unresolved, not_loaded[1], not_loaded[2], None),
        ("NUL bytes inside attribute values",
         b'<takecaller><ip value="127.0.0.1\0evil"/><port value="9\0"/></takecaller>',
         not_loaded[0] + unresolved, not_loaded[1], not_loaded[2], None),
        ("a directory named configuration.xml", "directory", not_loaded[0] + unresolved, not_loaded[1],
         not_loaded[2], None),
        ("a dangling symbolic link", "dangling", not_loaded[0] + unresolved, not_loaded[1], not_loaded[2], None),
        # No writer ever comes: opening it to read would wait for one.
        ("a FIFO named configuration.xml", "fifo", not_loaded[0] + unresolved, not_loaded[1], not_loaded[2], None),
        ("a UTF-16 file", '<takecaller><ip value="127.0.0.1"/><port value="9"/></takecaller>'.encode("utf-16"),
         not_loaded[0] + unresolved, refused("is UTF-16; save it as UTF-8"), not_loaded[2], None),
        ("an ip value of 10,000 characters", configuration(long_host, 9),
         '[warning] ofxOscSender: setup(): host "%s" not found (it is longer than the 253 characters a host name '
         'can have), sending to 0.0.0.0\n' % long_host, LOADED,
         "IP: %s\nport: 9\nhost not found\n" % long_host, None),
        ("control characters and bytes above 127 in the host",
         ('<takecaller><ip value="%s"/><port value="9"/></takecaller>' % odd_host).encode("latin-1"),
         '[warning] ofxOscSender: setup(): host "a\\x09b\\x01c\\xc3\\xa9d\\x7fe\\x0a[ error ] injected" not found '
         '(write a name that is not ASCII in its xn-- form), sending to 0.0.0.0\n', LOADED,
         "IP: %s\nport: 9\nhost not found\n" % odd_host, None),
    ]


class HostileConfigurations(ProgramTestCase):
    def test_each_file_gives_its_outcome_and_the_window_runs(self):
        for name, content, stdout, stderr, text, stack in hostile_cases():
            with self.subTest(name):
                prefix = ("sh", "-c", 'ulimit -s %d && exec "$0" "$@"' % stack) if stack else ()
                # (llvmpipe's own threads take the process's stack limit, too small for its compiler.)
                environment = dict(os.environ, DISPLAY=self.xvfb.name, GALLIUM_DRIVER="softpipe") if stack else None
                program = self.start(prepare=lambda target, content=content: place(content, target), prefix=prefix,
                                     environment=environment)
                program.wait_viewable(timeout=5)
                # Long hosts run past the window's edge: those cells are cut, the rest must match.
                program.wait_picture(lambda image, text=text: ring_drawn(image) and not text_mismatches(
                    image, text, cut_at_edge=True), timeout=5, what="the destination text")
                self.assertEqual(program.stdout(), stdout)
                self.assertEqual(program.stderr(), stderr)
                program.click(1)
                program.wait_picture(disk_drawn, timeout=5)
                program.key("Escape")
                self.assertEqual(program.wait_exit(), 0)

    def test_a_32_m_character_host_leaves_presses_and_escape_quick(self):
        # Sent to 0.0.0.0, this machine, as the host is not found. Every press and release draws a
        # frame: where a frame visited every character of the host, each took over a second of CPU.
        recorder = self.receiver()
        program = self.start(configuration_text=configuration("h" * (32 << 20), recorder.port))
        program.wait_viewable(timeout=30)
        program.wait_picture(ring_drawn, timeout=30, what="the first frame")
        before = cpu_seconds(program.process.pid)
        for datagram in (START, STOP) * 3:
            program.click(1)
            self.assertEqual(recorder.receive(timeout=10), datagram)
            program.wait_picture(disk_drawn if datagram == START else disk_absent, timeout=10)
        spent = cpu_seconds(program.process.pid) - before
        self.assertLess(spent, 3.0, "CPU seconds for six presses and their frames")
        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=5), 0)


def cpu_seconds(pid):
    """CPU time used so far by all the process's threads."""
    with open("/proc/%d/stat" % pid) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def place(content, target):
    """Puts the case's configuration.xml (or what stands in its place) at target."""
    if content == "directory":
        os.mkdir(target)
    elif content == "fifo":
        os.mkfifo(target)
    elif content == "dangling":
        os.symlink(os.path.join(os.path.dirname(target), "nowhere.xml"), target)
    elif content == "sparse":
        with open(target, "wb") as file:
            file.truncate(4 << 30)
    else:
        with open(target, "wb") as file:
            file.write(content.encode("latin-1") if isinstance(content, str) else content)


if __name__ == "__main__":
    unittest.main()
