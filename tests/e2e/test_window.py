"""The remote control as a user meets it: window, presses, datagrams, exit."""
import os
import re
import select
import subprocess
import time
import unittest

from PIL import Image
from Xlib import X

from window_cases import WindowCases
from harness import (EMULATOR, LOADED, Program, ProgramTestCase, SOURCE, START, STOP, WINDOW_ICON_SIZES, Xvfb,
                     configuration, context_switches, disk_absent, disk_drawn, first_frame, ring_drawn, shows_exactly,
                     stop_process, text_mismatches, text_pixels, unused_port, wait_until)


# How long the program watches for an answer to a datagram, with some slack.
SETTLE = 1.0  # long enough for the frames that follow the mapping, or a press, to be drawn


class ProgramTest(ProgramTestCase):
    def assertNothingReceived(self, receiver, timeout=0.3):
        self.assertIsNone(receiver.receive(timeout))

    def start_sending_to_a_recorder(self, **arguments):
        """A recorder on 127.0.0.1, and the program configured to send to it, its first frame drawn."""
        recorder = self.receiver()
        program = self.start(configuration_text=configuration("127.0.0.1", recorder.port), **arguments)
        program.wait_viewable()
        program.wait_picture(lambda image: first_frame(image, "IP: 127.0.0.1\nport: %d\n" % recorder.port))
        return program, recorder


class ShippedConfiguration(ProgramTest):
    def test_window_presses_and_escape(self):
        recorder = self.receiver(23000)  # the shipped target: localhost, port 23000
        program = self.start(shipped=True)

        self.assertEqual(program.wait_viewable(), (200, 200), "first seen at its final size")
        self.assertEqual(program.window.get_wm_name(), "takecaller")
        net_wm_name = program.window.get_full_property(self.xvfb.display.intern_atom("_NET_WM_NAME"),
                                                       self.xvfb.display.intern_atom("UTF8_STRING"))
        self.assertEqual(net_wm_name.value, b"takecaller")
        self.assertEqual(program.window.get_wm_class(), ("takecaller", "takecaller"))
        text = "IP: localhost\nport: 23000\n"
        program.wait_picture(lambda image: first_frame(image, text), what="ring and text, no disk")
        self.assertEqual(program.stderr(), LOADED)
        self.assertEqual(program.stdout(), "")
        self.assertNothingReceived(recorder)

        # Every button toggles; the first press always starts.
        expected = START
        for button in (1, 3, 2, 8, 9):
            self.assertPress(program, recorder, button, expected)
            expected = STOP if expected == START else START

        # Wheel turns, keys, moves and drags do nothing (a drag's press and release count once).
        for wheel in (4, 5, 6, 7):
            program.click(wheel)
        program.key("a")
        program.key("space")
        program.point_at(20, 180)
        program.point_at(180, 20)
        self.assertNothingReceived(recorder)
        self.assertTrue(disk_drawn(program.screenshot()))
        program.point_at(50, 50)
        self.xvfb.xdotool("mousedown", 1)
        program.point_at(150, 150)
        self.xvfb.xdotool("mouseup", 1)
        self.assertEqual(recorder.receive(), STOP)
        self.assertNothingReceived(recorder)

        # A double click is two presses: back where it was.
        program.point_at()
        self.xvfb.xdotool("click", "--repeat", 2, "--delay", 60, 1)
        self.assertEqual([recorder.receive(), recorder.receive()], [START, STOP])
        self.assertTrue(disk_absent(program.wait_picture(disk_absent)))

        # Escape while recording: exit 0 and no "/STOP" goes out.
        self.assertPress(program, recorder, 1, START)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertNothingReceived(recorder, 0.5)
        self.assertEqual(program.stderr(), LOADED)
        self.assertEqual(program.stdout(), "")

    def test_the_window_carries_the_program_icon(self):
        program = self.start(shipped=True)
        program.wait_viewable()
        icons = program.icons()
        self.assertEqual(sorted(width for width, _height, _pixels in icons), sorted(WINDOW_ICON_SIZES))
        for width, height, pixels in icons:
            path = os.path.join(SOURCE, "desktop", "icons", "%dx%d" % (width, height), "takecaller.png")
            with Image.open(path) as image:
                expected = [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in image.convert("RGBA").getdata()]
            self.assertEqual(list(pixels), expected, "the %dx%d icon, pixel for pixel" % (width, height))

    def test_nothing_shows_at_the_creation_size(self):
        # The X server's own record: every size the window had before it was first mapped.
        d = self.xvfb.display
        root = d.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        d.sync()
        self.addCleanup(lambda: (root.change_attributes(event_mask=0), d.sync()))
        while d.pending_events():
            d.next_event()
        program = self.start(shipped=True)
        sizes, mapped = {}, None
        deadline = time.monotonic() + 10
        while mapped is None and time.monotonic() < deadline:
            if not d.pending_events():
                select.select([d.fileno()], [], [], 0.2)
                continue
            event = d.next_event()
            if event.type in (X.CreateNotify, X.ConfigureNotify):
                sizes[event.window.id] = (event.width, event.height)
            elif event.type == X.MapNotify and program.find_window() is not None and \
                    event.window.id == program.find_window().id:
                mapped = sizes.get(event.window.id)
        self.assertEqual(mapped, (200, 200), "the size the window had when it was first mapped")
        program.wait_viewable()
        shot = root.get_image(0, 0, 1280, 1024, 2, 0xFFFFFFFF)
        image = Image.frombytes("RGB", (1280, 1024), shot.data, "raw", "BGRX")
        left, top = program.origin()
        # Everything of the screen outside the 200 x 200 window stays the black root.
        outside = image.copy()
        outside.paste((0, 0, 0), (left, top, left + 200, top + 200))
        self.assertIsNone(outside.getbbox())

    def test_an_idle_window_wakes_no_thread(self):
        # After a press too, and after its answer: the answers are waited for by the system.
        recorder = self.receiver()
        closed_port = unused_port()
        cases = (("just started", "localhost", 23000, None),
                 ("after a press that arrived", "127.0.0.1", recorder.port, ""),
                 ("after a refused press", "127.0.0.1", closed_port, "/START refused\n"))
        for case, host, port, line in cases:
            with self.subTest(case):
                program = self.start(configuration_text=configuration(host, port))
                program.wait_viewable()
                text = "IP: %s\nport: %d\n" % (host, port)
                program.wait_picture(lambda image: first_frame(image, text))
                if line is not None:
                    program.click(1)
                    program.wait_picture(lambda image: disk_drawn(image) and shows_exactly(image, text + line))
                time.sleep(SETTLE)
                # Under an emulator, its own helper thread wakes now and then: the program's threads
                # are then judged by the main one, where the frame loop runs.
                threads = [str(program.process.pid)] if EMULATOR else None
                before = context_switches(program.process.pid, threads)
                time.sleep(5)
                self.assertEqual(context_switches(program.process.pid, threads), before)
                program.close()

    def test_the_title_shows_the_state(self):
        program, recorder = self.start_sending_to_a_recorder()
        d = self.xvfb.display
        utf8 = d.intern_atom("UTF8_STRING")

        def titles():
            net_wm_name = program.window.get_full_property(d.intern_atom("_NET_WM_NAME"), utf8)
            return program.window.get_wm_name(), net_wm_name.value.decode() if net_wm_name else None
        for datagram, title in ((START, "takecaller (recording)"), (STOP, "takecaller"), (START, "takecaller (recording)")):
            program.click(1)
            self.assertEqual(recorder.receive(), datagram)
            wait_until(lambda title=title: titles() == (title, title), 5, what="the title " + title)

    def test_resizing_keeps_the_drawing_in_place(self):
        program = self.start(shipped=True)
        program.wait_viewable()
        self.xvfb.xdotool("windowsize", "--sync", program.window.id, 300, 260)
        program.wait_picture(lambda image: first_frame(image, "IP: localhost\nport: 23000\n"))
        wide = program.screenshot(300, 260)
        self.assertIsNone(wide.crop((200, 0, 300, 260)).getbbox(), "more black area, nothing else")


class OtherConfigurations(ProgramTest):
    def test_configured_target_receives_the_presses(self):
        program, recorder = self.start_sending_to_a_recorder()
        self.assertPress(program, recorder, 1, START)
        self.assertPress(program, recorder, 1, STOP)
        self.assertPress(program, recorder, 1, START)

    def test_long_host_is_cut_at_the_right_edge(self):
        host = "recorder-%s.studio.example" % ("x" * 12)
        text = "IP: %s\nport: 9\n" % host
        lit, _cells = text_pixels(text)
        self.assertTrue(any(x >= 200 for x, _y in lit), "the text must run past the window's edge")
        program = self.start(configuration_text=configuration(host, 9))
        program.wait_viewable()
        image = program.wait_picture(lambda image: ring_drawn(image) and not text_mismatches(
            image, text, cut_at_edge=True), what="the text cut at 200 pixels")
        self.assertTrue(disk_absent(image))
        # The cut is seen, not skipped: only the cells beyond the edge are missing.
        self.assertEqual({kind for _pixel, _value, kind in text_mismatches(image, text)}, {"beyond the edge"})
        # Up to the edge every glyph column is there; beyond it the screen stays black.
        left, top = program.origin()
        beyond = self.xvfb.display.screen().root.get_image(left + 200, top, 100, 40, 2, 0xFFFFFFFF)
        self.assertIsNone(Image.frombytes("RGB", (100, 40), beyond.data, "raw", "BGRX").getbbox())


# One system call of strace's -yy -xx output: thread, name, what the first argument's descriptor is,
# the bytes it moved (all, in hex) and the result.
SYSCALL = re.compile(r'^(\d+)\s+(\w+)\(\d+<([A-Za-z0-9_-]+):.*?(?:"((?:\\x[0-9a-f]{2})*)".*)?\)\s+=\s+(-?\d+)')
READS = {"read", "readv", "recvmsg", "recvfrom"}
WRITES = {"write", "writev", "sendmsg", "sendto"}
BUTTON_PRESS = 4


def x_units(stream):
    """Splits what the X server sent into its units: (code, length) of each whole one, and what is
    left over. Errors and events are 32 bytes; a reply (code 1) or a generic event (35) is 32 bytes
    and four times its length field more."""
    units = []
    while len(stream) >= 32:
        code = stream[0] & 0x7F
        length = 32 + (4 * int.from_bytes(stream[4:8], "little") if code in (1, 35) else 0)
        if len(stream) < length:
            break
        units.append(code)
        stream = stream[length:]
    return units, stream


class PressPath(ProgramTest):
    def test_no_request_to_the_window_system_between_a_press_and_its_datagram(self):
        program, recorder = self.start_sending_to_a_recorder()
        program.point_at()
        time.sleep(0.5)  # no frame in progress when the presses come
        trace = os.path.join(program.top, "strace.txt")
        pid = program.process.pid
        tracer = subprocess.Popen(["strace", "-f", "-qq", "-yy", "-s", "65536", "-xx", "-o", trace, "-p", str(pid),
                                   "-e", "trace=%s" % ",".join(sorted(READS | WRITES))],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(stop_process, tracer)

        def traced():
            with open("/proc/%d/status" % pid) as status:
                return any(line.split() == ["TracerPid:", str(tracer.pid)] for line in status)
        wait_until(traced, 5, what="strace to attach")
        for datagram in (START, STOP):
            # Not amid the frames that follow the last press.
            time.sleep(SETTLE)
            self.xvfb.xdotool("click", 1)
            self.assertEqual(recorder.receive(), datagram)
            program.wait_picture(disk_drawn if datagram == START else disk_absent)
        stop_process(tracer)

        # On the main thread: from the read of the X connection that brought a button press up to
        # the datagram's send, nothing is written to the X connection. What the server sends is
        # one stream, followed across reads (the trace begins while nothing is pending).
        sends = 0
        pending = b""
        written_since_press = None
        with open(trace) as file:
            for line in file:
                match = SYSCALL.match(line)
                if match is None or int(match.group(1)) != pid:
                    continue
                name, kind, data, result = match.groups()[1:]
                if kind.startswith("UNIX") and name in READS and int(result) > 0:
                    units, pending = x_units(pending + bytes.fromhex((data or "").replace("\\x", "")))
                    if BUTTON_PRESS in units:
                        written_since_press = []
                elif kind.startswith("UNIX") and name in WRITES and written_since_press is not None:
                    written_since_press.append(line.strip()[:120])
                elif kind == "UDP" and name in WRITES:
                    sends += 1
                    self.assertEqual(written_since_press, [], "requests between press %d and its send" % sends)
                    written_since_press = None
        self.assertEqual(sends, 2)


class CommonCases(WindowCases, ProgramTest):
    """The cases the Windows build passes under Wine too (window_cases.py)."""


class Failures(ProgramTest):
    def test_sender_setup_failure_leaves_a_working_window(self):
        # A namespace of its own whose loopback stays down: connect fails.
        program = self.start(shipped=True, prefix=("unshare", "-n") if os.getuid() == 0 else ("unshare", "-rn"))
        self.assertEqual(program.wait_viewable(), (200, 200))
        program.wait_picture(lambda image: first_frame(image, "IP: localhost\nport: 23000\nnot connected\n"))
        self.assertEqual(program.stderr(), LOADED + "[ error ] ofxOscSender: unable to connect udp socket\n")
        program.click(1)
        program.wait_picture(disk_drawn)
        program.click(2)
        program.wait_picture(disk_absent)
        self.assertEqual(program.stderr(), LOADED + "[ error ] ofxOscSender: unable to connect udp socket\n" +
                         "[ error ] ofxOscSender: trying to send before setup\n" * 2)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_a_lost_display_is_said_and_ends_with_status_one(self):
        own = Xvfb()
        self.addCleanup(stop_process, own.process)
        recorder = self.receiver()
        program = self.start(configuration_text=configuration("127.0.0.1", recorder.port),
                             environment=dict(os.environ, DISPLAY=own.name))
        program.xvfb = own
        program.wait_viewable()
        program.click(1)
        self.assertEqual(recorder.receive(), START)
        own.display.close()
        stop_process(own.process)  # the session ends under it
        self.assertEqual(program.wait_exit(), 1)
        self.assertEqual(program.stderr(), LOADED + '[ error ] ofAppGLFWWindow: lost the connection to the display '
                         '"%s"\n' % own.name)
        self.assertNothingReceived(recorder, 0.5)

    def test_no_display_exits_with_status_one(self):
        recorder = self.receiver(23000)
        environment = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        program = self.start(shipped=True, environment=environment)
        self.assertEqual(program.wait_exit(), 1)
        lines = program.stderr().splitlines()
        self.assertEqual(lines[0], "[ error ] ofAppGLFWWindow: couldn't init GLFW")
        self.assertTrue(all(line.startswith("[ error ] ofAppGLFWWindow: ") for line in lines), lines)
        self.assertNotIn("config configuration.xml", program.stdout() + program.stderr(),
                         "the configuration is not read")
        self.assertEqual(program.stdout(), "")
        self.assertNothingReceived(recorder)

    def test_no_opengl_exits_with_status_one(self):
        recorder = self.receiver(23000)
        without_glx = Xvfb(extra=("-extension", "GLX"))
        self.addCleanup(without_glx.stop)
        program = Program(without_glx, shipped=True)
        self.addCleanup(program.close)
        self.assertEqual(program.wait_exit(), 1)
        lines = program.stderr().splitlines()
        self.assertEqual(lines[0], "[ error ] ofAppGLFWWindow: couldn't create GLFW window")
        self.assertTrue(all(line.startswith("[ error ] ofAppGLFWWindow: ") for line in lines), lines)
        self.assertEqual(program.stdout(), "")
        self.assertNothingReceived(recorder)


if __name__ == "__main__":
    unittest.main()
