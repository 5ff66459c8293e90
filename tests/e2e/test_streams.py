"""Standard output and error that block (a terminal stopped with Ctrl-S, a log reader that stalls with
its pipe full, the terminal of a job in the background under "stty tostop") hold neither the presses
nor the window: the lines they cannot take are dropped, and counted once they take lines again."""
import os
import re
import select
import signal
import subprocess
import sys
import termios
import time
import tty
import unittest

from harness import (CLICKER, EMULATOR, LOADED, START, STOP, WAIT_SCALE, ProgramTestCase, configuration,
                     disk_drawn, find_window, first_frame, shows_exactly, unused_port, wait_until)

# Presses timed while the stream is stopped, and the most any of them may take to reach the wire, in
# microseconds (well under a millisecond on an idle machine; a press held by the stream would arrive
# only once it runs again).
TIMED_PRESSES = 5
PRESS_LATENCY = 50000 * WAIT_SCALE
NO_SOCKET = "[ error ] ofxOscSender: unable to connect udp socket\n"
NO_SOCKET_PRESS = "[ error ] ofxOscSender: trying to send before setup\n"
DROPPED = re.compile(r"\[ error \] ofLog: (\d+) lines? dropped while the output was blocked\n")

# What a shell with job control does for "takecaller &" on a terminal set to "stty tostop": this
# process leads a session whose controlling terminal is argv[1], keeps its foreground, and starts the
# program (argv[2:]) in a process group of its own, with output and error on the terminal. It prints
# the program's PID, "stopped" and kills it if it stops, "foreground" once SIGUSR1 has given the
# program the terminal (as "fg" does), and ends with the program's status.
BACKGROUND_JOB = r"""
import fcntl, os, signal, sys, termios
os.setsid()
terminal = os.open(sys.argv[1], os.O_RDWR)
fcntl.ioctl(terminal, termios.TIOCSCTTY, 0)
modes = termios.tcgetattr(terminal)
modes[3] |= termios.TOSTOP
termios.tcsetattr(terminal, termios.TCSANOW, modes)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.dup2(terminal, 1)
    os.dup2(terminal, 2)
    try:
        os.execvp(sys.argv[2], sys.argv[2:])
    finally:
        os._exit(127)  # quietly: a word on the terminal would stop this one
os.setpgid(pid, pid)
print(pid, flush=True)
def to_foreground(signum, frame):
    os.tcsetpgrp(terminal, pid)
    print("foreground", flush=True)
signal.signal(signal.SIGUSR1, to_foreground)
signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # this one's own tcsetpgrp, once in the background
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    if os.WIFSTOPPED(status):
        print("stopped by signal %d" % os.WSTOPSIG(status), flush=True)
        os.kill(pid, signal.SIGKILL)
        continue
    sys.exit(os.waitstatus_to_exitcode(status))
"""


class StoppedTerminal:
    """A terminal for the program's output and error, whose output the test stops and starts again, as
    Ctrl-S and Ctrl-Q do."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)  # the bytes as written: no carriage return added
        self.path = os.ttyname(self.slave)
        self.received = b""

    def stop(self):
        termios.tcflow(self.slave, termios.TCOOFF)

    def start(self):
        termios.tcflow(self.slave, termios.TCOON)

    def take(self, timeout):
        """Reads what has come within timeout seconds."""
        if select.select([self.master], [], [], timeout)[0]:
            try:
                self.received += os.read(self.master, 65536)
            except OSError:  # every writer has gone
                time.sleep(timeout)

    def close(self):
        os.close(self.master)
        os.close(self.slave)


class FullPipe:
    """A pipe for the program's output and error, whose reader the test stops: it fills the pipe to the
    last byte, and empties it again."""

    def __init__(self):
        self.read_end, self.write_end = os.pipe()
        # The test's own ends; the program opens a file of its own on the pipe, which blocks.
        os.set_blocking(self.write_end, False)
        os.set_blocking(self.read_end, False)
        self.path = "/proc/%d/fd/%d" % (os.getpid(), self.write_end)
        self.received = b""
        self.reading = True

    def stop(self):
        self.reading = False
        for size in (4096, 1):
            while True:
                try:
                    os.write(self.write_end, b"\0" * size)
                except BlockingIOError:
                    break

    def start(self):
        self.reading = True

    def take(self, timeout):
        if not self.reading:
            raise AssertionError("reading a pipe the test has stopped reading")
        if select.select([self.read_end], [], [], timeout)[0]:
            # The filling bytes go; the program writes no NUL.
            self.received += os.read(self.read_end, 1 << 20).replace(b"\0", b"")

    def close(self):
        os.close(self.read_end)
        os.close(self.write_end)


STREAMS = (("a stopped terminal", StoppedTerminal), ("a full pipe", FullPipe))


class BlockedStreams(ProgramTestCase):
    def for_each_stream(self, check):
        """check(stream) for each kind of stream that blocks, in a subtest of its own."""
        for name, kind in STREAMS:
            with self.subTest(name):
                stream = kind()
                self.addCleanup(stream.close)
                check(stream)

    def start_on(self, stream, prefix=(), **arguments):
        """The program with its output and error both on the stream."""
        return self.start(prefix=(*prefix, "sh", "-c", 'exec "$0" "$@" >"%s" 2>&1' % stream.path), **arguments)

    def received(self, stream, condition, timeout=5.0, what="the lines"):
        """Reads the stream until condition(text received so far) holds; returns that text."""
        def arrived():
            stream.take(0.05)
            text = stream.received.decode("latin-1")
            return text if condition(text) else None
        return wait_until(arrived, timeout, interval=0, what=what)

    def test_presses_go_out_at_once_while_their_line_waits(self):
        self.for_each_stream(self.check_presses_go_out_at_once)

    def check_presses_go_out_at_once(self, stream):
        port = unused_port()
        target = "IP: 127.0.0.1\nport: %d\n" % port
        refused = ('[warning] ofxOscSender: tick(): "/START" refused by 127.0.0.1:%d (nothing listens '
                   'on that port)\n' % port)
        program = self.start_on(stream, configuration_text=configuration("127.0.0.1", port))
        program.wait_viewable()
        self.received(stream, lambda text: text == LOADED)
        stream.stop()
        # Refused: its line waits for the stream, the window does not.
        program.click(1)
        program.wait_picture(lambda image: disk_drawn(image) and shows_exactly(image, target + "/START refused\n"),
                             what="the disk and /START refused")
        # The clicker listens on the port from now on, and times each press to its datagram.
        timed = subprocess.run([*EMULATOR, CLICKER, "latency", str(TIMED_PRESSES),
                                "%d:%d" % (program.window.id, port)], capture_output=True, timeout=60,
                               env=dict(os.environ, DISPLAY=self.xvfb.name))
        self.assertEqual(timed.returncode, 0, timed.stderr.decode(errors="replace"))
        latencies = [int(line.split()[1]) for line in timed.stdout.decode().splitlines()]
        self.assertEqual(len(latencies), TIMED_PRESSES)
        self.assertLess(max(latencies), PRESS_LATENCY, "microseconds from each press to its datagram")
        stream.start()
        self.assertEqual(self.received(stream, lambda text: text == LOADED + refused), LOADED + refused)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_a_start_with_the_stream_stopped_shows_the_window_and_escape_ends_it(self):
        self.for_each_stream(self.check_a_start_with_the_stream_stopped)

    def check_a_start_with_the_stream_stopped(self, stream):
        stream.stop()
        recorder = self.receiver()
        program = self.start_on(stream, configuration_text=configuration("127.0.0.1", recorder.port))
        program.wait_viewable()
        program.wait_picture(lambda image: first_frame(image, "IP: 127.0.0.1\nport: %d\n" % recorder.port))
        self.assertPress(program, recorder, 1, START)
        # At once, though its first line still waits for the stream.
        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=2), 0)

    def test_lines_the_stream_could_not_take_are_counted_once_it_takes_lines_again(self):
        self.for_each_stream(self.check_lines_are_counted)

    def check_lines_are_counted(self, stream):
        # Without a socket (a namespace whose loopback stays down), each press writes one line.
        presses = 200
        isolated = ("unshare", "-n") if os.getuid() == 0 else ("unshare", "-rn")
        program = self.start_on(stream, prefix=isolated, shipped=True)
        program.wait_viewable()
        self.received(stream, lambda text: text == LOADED + NO_SOCKET)
        stream.stop()
        program.burst(presses)
        time.sleep(1 * WAIT_SCALE)  # the presses handled while the stream is stopped
        stream.start()

        def lines_after_start(text):
            return text[len(LOADED + NO_SOCKET):].splitlines(True)

        def accounted(text):
            lines = lines_after_start(text)
            written = lines.count(NO_SOCKET_PRESS)
            dropped = sum(int(DROPPED.fullmatch(line).group(1)) for line in lines if DROPPED.fullmatch(line))
            return written + dropped >= presses
        text = self.received(stream, accounted, what="every press's line, written or counted")
        lines = lines_after_start(text)
        counts = [DROPPED.fullmatch(line) for line in lines if line != NO_SOCKET_PRESS]
        self.assertTrue(counts, "some lines are dropped")
        self.assertTrue(all(counts), "only the presses' lines and the counts: %s" % lines)
        self.assertEqual(lines.count(NO_SOCKET_PRESS) + sum(int(count.group(1)) for count in counts), presses)
        self.assertNotEqual(lines[0], counts[0].group(0), "the lines queued before the loss come first")
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)



class BackgroundJob(ProgramTestCase):
    def test_a_background_start_under_tostop_shows_its_window_sends_and_counts_its_lines(self):
        # Without care, the first line written stops the whole program (SIGTTOU) before its window maps.
        terminal = StoppedTerminal()
        self.addCleanup(terminal.close)
        recorder = self.receiver()
        program = self.start(prefix=(sys.executable, "-c", BACKGROUND_JOB, terminal.path),
                             configuration_text=configuration("127.0.0.1", recorder.port))
        job = wait_until(lambda: program.stdout().split("\n")[0].isdigit() and program.stdout(), 5,
                         what="the job's PID")
        pid = int(job.split("\n")[0])
        self.addCleanup(lambda: os.path.exists("/proc/%d" % pid) and os.kill(pid, signal.SIGKILL))
        program.find_window = lambda: find_window(self.xvfb.display, pid, self.xvfb.framed)
        try:
            program.wait_viewable()
        finally:
            self.assertNotIn("stopped", program.stdout(), "the program was stopped")
        self.assertPress(program, recorder, 1, START)
        self.assertPress(program, recorder, 2, STOP)
        # Nothing was written to the terminal meanwhile: a background job's lines wait no more than
        # a stopped terminal's, and are counted the same way.
        terminal.take(0.2)
        self.assertEqual(terminal.received, b"")
        self.assertNotIn("stopped", program.stdout(), "the program was stopped")
        os.kill(program.process.pid, signal.SIGUSR1)
        wait_until(lambda: "foreground" in program.stdout(), 5, what="the program in the foreground")
        # In the foreground again, the next line comes after the count of the one withheld (the
        # loaded line): a press that nothing listens for.
        port = recorder.port
        recorder.close()
        program.click(1)
        refused = ('[warning] ofxOscSender: tick(): "/START" refused by 127.0.0.1:%d (nothing listens on '
                   'that port)\n' % port)
        expected = "[ error ] ofLog: 1 line dropped while the output was blocked\n" + refused

        def arrived():
            terminal.take(0.05)
            return terminal.received.decode("latin-1") == expected
        wait_until(arrived, 5, interval=0, what="the count, then the refused press's line")
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
