"""Host names: looked up off the window's thread, found when they come, followed when they move, and
never held against the window by a name server that does not answer.

Each test has its own /etc/hosts and /etc/resolv.conf (bind mounts in the test's mount namespace),
recorders on test addresses (198.18.0.0/15) added to the test's own loopback, and, where it needs
one, a name server on 127.0.0.53 that takes every query and never answers, or one that rotates
its answer."""
import os
import subprocess
import time
import unittest

from harness import (BASE_HOSTS, LOADED, START, STOP, WAIT_SCALE, ProgramTestCase, configuration,
                     disk_absent, disk_drawn, private_file, ring_drawn, rotating_name_server, shows_exactly,
                     silent_name_server, wait_until)

NAME = "recorder.test"
FIRST = "198.18.0.2"
MOVED = "198.18.0.3"
PORT = 23000
TARGET = "IP: %s\nport: %d\n" % (NAME, PORT)
NO_ANSWER_YET = ('[warning] ofxOscSender: setup(): no answer yet for host "%s" (is the name server reachable?), '
                 'sending to 0.0.0.0 until it is found\n' % NAME)
NOT_FOUND = '[warning] ofxOscSender: setup(): host "%s" not found, sending to 0.0.0.0\n' % NAME


def now_at(address, operation):
    """The line of a new address, written where it was taken in: by the press that looked
    (sendMessage) or between events (tick)."""
    return '[notice ] ofxOscSender: %s(): host "%s" is now %s\n' % (operation, NAME, address)


def one_of_two(address):
    """The line that says, once, which of the name's two addresses the commands go to."""
    return ('[notice ] ofxOscSender: setup(): host "%s" has 2 addresses; the commands go to %s only, for as '
            'long as the name has it\n' % (NAME, address))


def refused(command, address):
    """A refusal, heard between events after the send."""
    return ('[warning] ofxOscSender: tick(): "%s" refused by %s:%d (nothing listens on that port)\n'
            % (command, address, PORT))


def thread_count(program):
    return len(os.listdir("/proc/%d/task" % program.process.pid))


class Names(ProgramTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The recorders' addresses, on the test namespace's own loopback.
        for address in (FIRST, MOVED):
            subprocess.run(["ip", "address", "add", address + "/32", "dev", "lo"], check=True, timeout=10)

    @classmethod
    def tearDownClass(cls):
        for address in (FIRST, MOVED):
            subprocess.run(["ip", "address", "delete", address + "/32", "dev", "lo"], check=False, timeout=10)
        super().tearDownClass()

    def setUp(self):
        self.write_hosts = private_file(self, "/etc/hosts", BASE_HOSTS)
        # No name server line: the resolver asks 127.0.0.1, where nothing listens, and a name
        # missing from the hosts file is not found at once.
        self.write_resolver = private_file(self, "/etc/resolv.conf", "")

    def hosts(self, address=None):
        self.write_hosts(BASE_HOSTS + ("%s %s\n" % (address, NAME) if address else ""))

    def silent_name_server(self, options=""):
        silent_name_server(self, self.write_resolver, options)

    def start_timed(self):
        """Starts the program with the name as its host; returns it and the seconds until its window
        was viewable."""
        began = time.monotonic()
        program = self.start(configuration_text=configuration(NAME, PORT))
        program.wait_viewable(timeout=30)
        return program, time.monotonic() - began

    def press_and_let_its_lookup_end(self, program, recorder, datagram):
        """A press that arrives, and the wait for the lookup it starts after the send to end, so
        that a hosts file changed after it is read by the next press's lookup, not by this one
        (an emulated build's lookup can take long enough to read the change)."""
        threads = thread_count(program)
        program.click(1)
        self.assertEqual(recorder.receive(), datagram)
        try:
            wait_until(lambda: thread_count(program) > threads, 1, interval=0.001)
        except AssertionError:
            pass  # a lookup that ended before it was seen
        wait_until(lambda: thread_count(program) <= threads, 5, what="the lookup after the press to end")

    def assertShows(self, program, line, recording):
        disk = disk_drawn if recording else disk_absent
        text = TARGET + (line + "\n" if line else "")
        program.wait_picture(lambda image: ring_drawn(image) and disk(image) and shows_exactly(image, text),
                             what="%s, %s" % (repr(line), "recording" if recording else "idle"))

    def test_a_name_missing_at_start_is_used_from_the_first_press_after_it_is_known(self):
        self.check_a_name_missing_at_start(NOT_FOUND)

    def test_a_silent_name_server_holds_neither_the_start_nor_a_press(self):
        self.silent_name_server()
        self.check_a_name_missing_at_start(NO_ANSWER_YET)

    def check_a_name_missing_at_start(self, said):
        self.hosts(None)
        program, started = self.start_timed()
        # Held for the lookup's bounded wait at most (a silent server held it 10 s and more).
        self.assertLess(started, 3 * WAIT_SCALE, "the window waited for the name server")
        self.assertEqual(program.stdout(), said)
        self.assertShows(program, "host not found", False)

        # A press while the name has no address waits for a fresh look a moment only, and goes
        # where a name not found goes: 0.0.0.0, this machine.
        here = self.receiver(PORT)
        pressed = time.monotonic()
        program.click(1)
        self.assertEqual(here.receive(), START)
        self.assertLess(time.monotonic() - pressed, 0.6 * WAIT_SCALE, "the press waited for a lookup")
        self.assertShows(program, "host not found", True)

        # The hosts file gains the name: the very next press reaches the recorder.
        recorder = self.receiver(PORT, FIRST)
        self.hosts(FIRST)
        program.click(1)
        self.assertEqual(recorder.receive(), STOP)
        self.assertIsNone(here.receive(0.3), "not to this machine any more")
        self.assertShows(program, None, False)
        success = program.screenshot()
        for expected in (START, STOP):
            program.click(1)
            self.assertEqual(recorder.receive(), expected)
        self.assertEqual(program.stdout(), said + now_at(FIRST, "sendMessage"))
        self.assertEqual(program.stderr(), LOADED)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)

        # Pixel for pixel the picture of a start that found the name at once.
        reference = self.start(configuration_text=configuration(NAME, PORT))
        reference.wait_viewable()
        self.assertShows(reference, None, False)
        self.assertEqual(list(reference.screenshot().getdata()), list(success.getdata()))
        self.assertEqual(reference.stdout(), "")

    def test_a_lookup_without_an_answer_keeps_the_address_the_name_had(self):
        self.hosts(FIRST)
        recorder = self.receiver(PORT, FIRST)
        program, _started = self.start_timed()
        self.assertShows(program, None, False)
        program.click(1)
        self.assertEqual(recorder.receive(), START)

        # The name leaves the hosts file, the name server goes silent (and gives up after 1 s),
        # and the recorder stops listening: the press is refused, and the name looked up again.
        self.hosts(None)
        self.silent_name_server("options timeout:1 attempts:1\n")
        recorder.close()
        program.click(1)
        self.assertShows(program, "/STOP refused", False)
        time.sleep(2)  # the new lookup gives up meanwhile
        self.assertShows(program, "/STOP refused", False)

        # Back again at its old address, the recorder hears the next press there.
        recorder = self.receiver(PORT, FIRST)
        here = self.receiver(PORT)
        program.click(1)
        self.assertEqual(recorder.receive(), START)
        self.assertIsNone(here.receive(0.3), "never to 0.0.0.0 for a name that had an address")
        self.assertShows(program, None, True)
        self.assertEqual(program.stdout(), refused("/STOP", FIRST))
        self.assertEqual(program.stderr(), LOADED)

    def test_a_recorder_that_moves_is_followed(self):
        self.hosts(FIRST)
        first = self.receiver(PORT, FIRST)
        program, _started = self.start_timed()
        self.press_and_let_its_lookup_end(program, first, START)

        # It comes back at another address (a new lease); nothing listens at the old one.
        first.close()
        moved = self.receiver(PORT, MOVED)
        self.hosts(MOVED)
        program.click(1)
        self.assertShows(program, "/STOP refused", False)
        wait_until(lambda: now_at(MOVED, "tick") in program.stdout(), 2, what="the name looked up again")
        program.click(1)
        self.assertEqual(moved.receive(), START)
        self.assertShows(program, None, True)
        program.click(1)
        self.assertEqual(moved.receive(), STOP)
        self.assertEqual(program.stdout(), refused("/STOP", FIRST) + now_at(MOVED, "tick"))
        self.assertEqual(program.stderr(), LOADED)


    def test_a_recorder_whose_old_address_goes_silent_is_followed(self):
        # The usual move: the old address answers nothing at all, so no refusal tells of it.
        self.hosts(FIRST)
        first = self.receiver(PORT, FIRST)
        program, _started = self.start_timed()
        self.press_and_let_its_lookup_end(program, first, START)

        first.close()
        subprocess.run(["nft", "add table ip takecaller"], check=True, timeout=10)
        self.addCleanup(subprocess.run, ["nft", "delete table ip takecaller"], check=False, timeout=10)
        subprocess.run(["nft", "add chain ip takecaller in { type filter hook input priority 0 ; }"], check=True,
                       timeout=10)
        subprocess.run(["nft", "add rule ip takecaller in ip daddr %s drop" % FIRST], check=True, timeout=10)
        moved = self.receiver(PORT, MOVED)
        self.hosts(MOVED)
        # This press still goes to the old address, and is lost there; the lookup made after
        # it finds the new one.
        program.click(1)
        wait_until(lambda: now_at(MOVED, "tick") in program.stdout(), 2, what="the name looked up again")
        self.assertShows(program, None, False)
        program.click(1)
        self.assertEqual(moved.receive(), START)
        self.assertShows(program, None, True)
        self.assertIsNone(moved.receive(0.3), "one datagram a press")
        self.assertEqual(program.stdout(), now_at(MOVED, "tick"))
        self.assertEqual(program.stderr(), LOADED)

    def test_a_name_whose_hosts_file_lines_swap_keeps_to_one_recorder(self):
        # Two lines for the name, swapped after each press: the lookup after the next press finds
        # the other address first.
        order = [FIRST, MOVED]

        def swap():
            order.reverse()
            self.write_hosts(BASE_HOSTS + "".join("%s %s\n" % (address, NAME) for address in order))
        swap()
        swap()
        self.check_one_recorder(swap)

    def test_a_name_whose_name_server_rotates_its_answer_keeps_to_one_recorder(self):
        self.hosts(None)
        server = rotating_name_server(self, self.write_resolver, NAME, [FIRST, MOVED])
        self.check_one_recorder(lambda: None)
        self.assertGreaterEqual(server.queries, 7, "set-up and each press looked the name up")

    def check_one_recorder(self, after_press):
        """Each take starts and stops on the recorder the first answer named, however later
        answers order the name's two addresses; that is said once, and no "is now" line."""
        recorders = {address: self.receiver(PORT, address) for address in (FIRST, MOVED)}
        program, _started = self.start_timed()
        self.assertShows(program, None, False)
        for datagram in (START, STOP) * 3:
            self.press_and_let_its_lookup_end(program, recorders[FIRST], datagram)
            after_press()
        self.assertIsNone(recorders[MOVED].receive(0.3), "nothing to the other recorder")
        self.assertShows(program, None, False)
        self.assertEqual(program.stdout(), one_of_two(FIRST))
        self.assertEqual(program.stderr(), LOADED)


if __name__ == "__main__":
    unittest.main()
