"""One remote per configuration: a second start with the same file brings the first window forward and
ends; a copy with a file of its own runs beside it. Under real window managers too, with the launch
feedback a desktop's launcher shows, and during a first start's slow set-up."""
import fcntl
import os
import select
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import time
import unittest

from Xlib import X, Xatom, display, protocol

from harness import (BASE_HOSTS, EXECUTABLE, LOADED, START, WAIT_SCALE, Program, ProgramTestCase, Xvfb,
                     configuration, disk_drawn, private_file, silent_name_server, stop_process, wait_until)

SHOWN = "showing its window"
NOT_READY = "its window is not shown yet (it is still starting); try again in a moment"
REFUSED = "the desktop would not bring its window to the front: the window asks for attention instead"
# How long a second start waits for a first one still setting up.
PATIENCE = 5


def stacking(xdisplay, windows):
    """The windows given, bottom to top, as the X server stacks them."""
    ids = [window.id for window in windows]
    return [child.id for child in xdisplay.screen().root.query_tree().children if child.id in ids]


def already_running(path, pid, outcome=SHOWN):
    return "[notice ] takecaller: already running with %s (pid %d); %s\n" % (path, pid, outcome)


def configuration_path(program):
    return os.path.realpath(os.path.join(program.folder, "data", "configuration.xml"))


class Listener:
    """A connection of the test's own that hears the X server's events; every wait is bounded."""

    def __init__(self, name):
        self.display = display.Display(name)
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def wait(self, wanted, timeout, what):
        """Handles events until wanted(event) returns something true, and returns that."""
        deadline = time.monotonic() + timeout * WAIT_SCALE
        while True:
            while self.display.pending_events():
                result = wanted(self.display.next_event())
                if result:
                    return result
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("timed out after %.1f s waiting for %s" % (timeout * WAIT_SCALE, what))
            select.select([self.display], [], [], left)

    def drain(self, seen, seconds):
        """Hands every event of the next few seconds to seen."""
        try:
            self.wait(lambda event: seen(event) and False, seconds, "nothing")
        except AssertionError:
            pass

    def server_time(self):
        """A fresh server timestamp, as a launcher has it from the user's click."""
        window = self.root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent,
                                         event_mask=X.PropertyChangeMask)
        atom = self.display.intern_atom("_TEST_TIME")
        window.change_property(atom, Xatom.STRING, 8, b"", mode=X.PropModeAppend)
        self.display.flush()
        event = self.wait(lambda e: e if e.type == X.PropertyNotify and e.window.id == window.id else None, 5,
                          "the server's time")
        window.destroy()
        self.display.flush()
        return event.time


# --- launch feedback, as a launcher hears it -------------------------------------
def unquoted(text):
    """A value of a startup-notification message: quoted or not, backslashes escaping."""
    value, quoted, escaped = "", False, False
    for character in text:
        if escaped:
            value, escaped = value + character, False
        elif character == "\\":
            escaped = True
        elif character == '"':
            quoted = not quoted
        elif character == " " and not quoted:
            break
        else:
            value += character
    return value


class Launcher(Listener):
    """Plays a desktop's launcher: hands a startup ID to a start and hears the startup-notification
    messages broadcast on the root window."""

    def __init__(self, name):
        super().__init__(name)
        self.root.change_attributes(event_mask=X.PropertyChangeMask)
        self.display.sync()
        self.begin = self.display.intern_atom("_NET_STARTUP_INFO_BEGIN")
        self.more = self.display.intern_atom("_NET_STARTUP_INFO")
        self.pieces = {}
        self.messages = []

    def launch_id(self, name):
        return "%s-%d_TIME%d" % (name, os.getpid(), self.server_time())

    def heard(self, event):
        """Takes in one event; returns the message it completes, if any."""
        if event.type != X.ClientMessage or event.client_type not in (self.begin, self.more):
            return None
        _format, data = event.data
        data = bytes(data)
        if event.client_type == self.begin:
            self.pieces[event.window.id] = b""
        if event.window.id not in self.pieces:
            return None
        text = self.pieces[event.window.id] + data
        if b"\0" not in text:
            self.pieces[event.window.id] = text
            return None
        del self.pieces[event.window.id]
        message = text[:text.index(b"\0")].decode()
        self.messages.append(message)
        return message

    def wait_removed(self, startup_id, timeout=10, when=None):
        """Waits for the "remove" message that ends this launch; returns what when() said as it
        came (None without when)."""
        said = []

        def ended(event):
            message = self.heard(event)
            if message is None or not message.startswith("remove:") or "ID=" not in message:
                return False
            if unquoted(message.split("ID=", 1)[1]) != startup_id:
                return False
            said.append(when() if when else None)
            return True
        self.wait(ended, timeout, "the launch %s to be ended" % startup_id)
        return said[0]


# --- real window managers -----------------------------------------------------
XFWM4_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="prevent_focus_stealing" type="bool" value="true"/>
  </property>
</channel>
"""


def kwin_settings(focus_stealing_prevention):
    # 1 is KWin's default ("Low"), 4 its "Extreme"; no compositing on Xvfb.
    return "[Windows]\nFocusStealingPreventionLevel=%d\n\n[Compositing]\nEnabled=false\n" % focus_stealing_prevention


# Each: the command, and its settings files (relative to XDG_CONFIG_HOME).
WINDOW_MANAGERS = {
    "Openbox": (["openbox"], {}),
    # With focus-stealing prevention on.
    "Xfwm4": (["xfwm4", "--compositor=off"], {"xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml": XFWM4_SETTINGS}),
    "KWin": (["kwin_x11"], {"kwinrc": kwin_settings(1)}),
    "Mutter": (["mutter", "--x11", "--sm-disable"], {}),
    "KWinExtreme": (["kwin_x11"], {"kwinrc": kwin_settings(4)}),
}


class WindowManager:
    """A window manager on the X server given, with a session bus and a home of its own; a
    SkipTest when it is not installed or does not start."""

    def __init__(self, name, xvfb):
        command, settings = WINDOW_MANAGERS[name]
        if shutil.which(command[0]) is None:
            raise unittest.SkipTest("%s is not installed (scripts/install-dependencies.sh test)" % command[0])
        self.home = tempfile.mkdtemp(prefix="takecaller-wm-")
        for path, text in settings.items():
            os.makedirs(os.path.dirname(os.path.join(self.home, ".config", path)), exist_ok=True)
            with open(os.path.join(self.home, ".config", path), "w") as file:
                file.write(text)
        self.log = tempfile.TemporaryFile()
        environment = dict(os.environ, DISPLAY=xvfb.name, HOME=self.home,
                           XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                           XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                           XDG_DATA_HOME=os.path.join(self.home, ".local", "share"))
        self.bus = None
        if shutil.which("dbus-daemon"):
            self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                                        env=environment, stdout=subprocess.PIPE, stderr=self.log)
            if select.select([self.bus.stdout], [], [], 10)[0]:
                environment["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().decode().strip()
        self.process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=self.log)
        try:
            wait_until(lambda: self.managing(xvfb.display), 30, interval=0.1, what="%s to start" % name)
        except AssertionError as failure:
            self.log.seek(0)
            said = self.log.read().decode(errors="replace").strip().splitlines()[-3:]
            self.stop()
            raise unittest.SkipTest("%s did not start here (%s): %s" % (name, failure, said))

    def managing(self, xdisplay):
        if self.process.poll() is not None:
            raise AssertionError("it exited with %s" % self.process.returncode)
        root = xdisplay.screen().root
        check = root.get_full_property(xdisplay.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
        return check is not None and len(check.value) > 0

    def stop(self):
        stop_process(self.process)
        if self.bus is not None:
            stop_process(self.bus)
            self.bus.stdout.close()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)


class ManagedTestCase(ProgramTestCase):
    """The program under one of WINDOW_MANAGERS, on an X server of the class's own."""
    MANAGER = None

    @classmethod
    def setUpClass(cls):
        cls.xvfb = Xvfb()
        cls.xvfb.framed = True
        try:
            cls.manager = WindowManager(cls.MANAGER, cls.xvfb)
        except unittest.SkipTest:
            cls.xvfb.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.manager.stop()
        cls.xvfb.stop()

    def root_property(self, name):
        d = self.xvfb.display
        value = d.screen().root.get_full_property(d.intern_atom(name), X.AnyPropertyType)
        return list(value.value) if value is not None else []

    def active(self):
        active = self.root_property("_NET_ACTIVE_WINDOW")
        return active[0] if active else None

    def on_top(self, program, others):
        """True when program's window is stacked above the others' (_NET_CLIENT_LIST_STACKING, bottom
        to top)."""
        order = self.root_property("_NET_CLIENT_LIST_STACKING")
        ids = [other.window.id for other in others]
        return program.window.id in order and all(order.index(program.window.id) > order.index(i)
                                                  for i in ids if i in order)

    def wm_state(self, program):
        """ICCCM's WM_STATE: 1 normal, 3 iconic."""
        d = self.xvfb.display
        value = program.window.get_full_property(d.intern_atom("WM_STATE"), X.AnyPropertyType)
        return value.value[0] if value is not None and len(value.value) else None

    def focused(self, program):
        return self.xvfb.display.get_input_focus().focus.id == program.window.id

    def net_wm_state(self, program):
        d = self.xvfb.display
        value = program.window.get_full_property(d.intern_atom("_NET_WM_STATE"), X.AnyPropertyType)
        return [d.get_atom_name(atom) for atom in value.value] if value is not None else []

    def started(self, port):
        program = self.start(configuration_text=configuration("127.0.0.1", port))
        program.wait_viewable(timeout=15)
        return program

    def again(self, program, startup_id=None):
        environment = dict(os.environ, DISPLAY=self.xvfb.name)
        if startup_id is not None:
            environment["DESKTOP_STARTUP_ID"] = startup_id
        second = Program(self.xvfb, executable=program.executable, environment=environment)
        self.addCleanup(second.close)
        return second

    def covered_after_typing(self):
        """The first window, covered by another that the user has just clicked into and typed in."""
        first = self.started(9)
        other = self.started(9)
        # Clicked where the first one does not cover it (a manager that keeps the focus where it
        # was puts a new window below).
        left, top = first.origin()
        corners = [(x, y) for x in (190, 10) for y in (190, 10)]
        x, y = next(((x, y) for x, y in corners if not (left <= other.origin()[0] + x < left + 200 and
                                                        top <= other.origin()[1] + y < top + 200)), (190, 190))
        other.click(1, x, y)
        wait_until(lambda: self.active() == other.window.id and self.on_top(other, [first]), 10,
                   what="the other window to be active and on top")
        other.key("a")
        return first, other

    def second_start(self, first, startup_id=None, outcome=SHOWN):
        second = self.again(first, startup_id)
        self.assertEqual(second.wait_exit(timeout=10), 0)
        self.assertEqual(second.stdout(), already_running(configuration_path(first), first.process.pid, outcome))
        self.assertEqual(second.stderr(), "")


class BroughtForward:
    """What every window manager of the table does with a second start."""

    def assertForward(self, first, others):
        wait_until(lambda: self.active() == first.window.id, 5, what="the first window active")
        wait_until(lambda: self.on_top(first, others), 5, what="the first window on top")
        wait_until(lambda: self.focused(first), 5, what="the first window focused")

    def test_a_window_covered_by_one_just_typed_into_comes_forward(self):
        first, other = self.covered_after_typing()
        self.second_start(first)
        self.assertForward(first, [other])

    def test_with_the_launchers_time_it_comes_forward_too(self):
        first, other = self.covered_after_typing()
        listener = Listener(self.xvfb.name)
        self.addCleanup(listener.close)
        self.second_start(first, "launcher-%d_TIME%d" % (os.getpid(), listener.server_time()))
        self.assertForward(first, [other])

    def test_an_iconified_window_is_restored(self):
        first = self.started(9)
        other = self.started(9)
        d = self.xvfb.display
        # As a taskbar's "minimise" asks (ICCCM's WM_CHANGE_STATE, to iconic).
        event = protocol.event.ClientMessage(window=first.window, client_type=d.intern_atom("WM_CHANGE_STATE"),
                                             data=(32, [3, 0, 0, 0, 0]))
        d.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        d.sync()
        wait_until(lambda: self.wm_state(first) == 3, 5, what="the first window iconified")
        self.second_start(first)
        wait_until(lambda: self.wm_state(first) == 1, 5, what="the first window restored")
        self.assertEqual(first.window.get_attributes().map_state, X.IsViewable)
        self.assertForward(first, [other])


def managed(name):
    return type("Under" + name, (BroughtForward, ManagedTestCase), {"MANAGER": name})


UnderOpenbox = managed("Openbox")
UnderXfwm4 = managed("Xfwm4")
UnderKWin = managed("KWin")
UnderMutter = managed("Mutter")


class UnderKWinExtreme(ManagedTestCase):
    """A desktop that lets no program bring a window forward (KWin's "extreme" focus-stealing
    prevention; Weston and Sway do the same with X11 windows)."""
    MANAGER = "KWinExtreme"

    def test_a_refused_window_asks_for_attention_and_the_line_says_so(self):
        first, other = self.covered_after_typing()
        self.second_start(first, outcome=REFUSED)
        self.assertIn("_NET_WM_STATE_DEMANDS_ATTENTION", self.net_wm_state(first))
        self.assertEqual(self.active(), other.window.id, "the window typed into keeps the focus")


class UnderAStoppedManager(ManagedTestCase):
    """A window manager that takes activation requests and answers none (stopped here; Sway and
    Weston by policy): the second start waits once, briefly."""
    MANAGER = "Openbox"

    def test_a_second_start_ends_within_two_seconds_and_the_window_asks_for_attention(self):
        first, _other = self.covered_after_typing()
        os.kill(self.manager.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, self.manager.process.pid, signal.SIGCONT)
        second = self.again(first)
        self.assertEqual(second.wait_exit(timeout=2), 0)
        self.assertEqual(second.stdout(), already_running(configuration_path(first), first.process.pid, REFUSED))


class ScriptedManager(threading.Thread):
    """Plays a window manager that takes activation requests and answers each as the test's rule
    says (accept(time, count): True brings the window forward, False marks it as asking for
    attention, None passes it over, as Mutter does); answers every frame-extents question, in
    turn; keeps the time of each request. Started once the first window is up."""
    NAMES = ("_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE",
             "_NET_WM_STATE_DEMANDS_ATTENTION", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS")

    def __init__(self, name, accept):
        super().__init__(daemon=True)
        self.display = display.Display(name)
        self.root = self.display.screen().root
        self.accept = accept
        self.requests = []
        self.stopping = False
        self.atom = {atom: self.display.intern_atom(atom) for atom in self.NAMES}
        check = self.root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
        for window in (check, self.root):
            window.change_property(self.atom["_NET_SUPPORTING_WM_CHECK"], Xatom.WINDOW, 32, [check.id])
        self.root.change_property(self.atom["_NET_SUPPORTED"], Xatom.ATOM, 32,
                                  [self.atom[atom] for atom in self.NAMES[2:]])
        # A request goes to whoever hears the root window's substructure.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.start()

    def mark(self, window, marked):
        window.change_property(self.atom["_NET_WM_STATE"], Xatom.ATOM, 32,
                               [self.atom["_NET_WM_STATE_DEMANDS_ATTENTION"]] if marked else [])

    def handle(self, event):
        if event.type != X.ClientMessage:
            return
        _format, data = event.data
        if event.client_type == self.atom["_NET_ACTIVE_WINDOW"]:
            self.requests.append(data[1])
            accepted = self.accept(data[1], len(self.requests))
            if accepted:
                self.mark(event.window, False)
                self.root.change_property(self.atom["_NET_ACTIVE_WINDOW"], Xatom.WINDOW, 32, [event.window.id])
            elif accepted is not None:
                self.mark(event.window, True)
        elif event.client_type == self.atom["_NET_REQUEST_FRAME_EXTENTS"]:
            event.window.change_property(self.atom["_NET_FRAME_EXTENTS"], Xatom.CARDINAL, 32, [0, 0, 0, 0])
        elif (event.client_type == self.atom["_NET_WM_STATE"] and
              data[1] == self.atom["_NET_WM_STATE_DEMANDS_ATTENTION"] and data[0] in (0, 1)):
            self.mark(event.window, data[0] == 1)
        self.display.flush()

    def run(self):
        while not self.stopping:
            while self.display.pending_events():
                self.handle(self.display.next_event())
            select.select([self.display], [], [], 0.05)

    def stop(self):
        self.stopping = True
        self.join(5)
        for atom in ("_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW"):
            self.root.delete_property(self.atom[atom])
        self.display.sync()
        self.display.close()


class UnderAScriptedManager(ProgramTestCase):
    """The requests no window manager here refuses the way some do: the test answers them."""

    def first_with_manager(self, accept):
        first = self.start(configuration_text=configuration("127.0.0.1", 9))
        first.wait_viewable()
        manager = ScriptedManager(self.xvfb.name, accept)
        self.addCleanup(manager.stop)
        return first, manager

    def second_start(self, first, outcome=SHOWN):
        second = Program(self.xvfb, executable=first.executable)
        self.addCleanup(second.close)
        self.assertEqual(second.wait_exit(timeout=1), 0, "at once")
        self.assertEqual(second.stdout(), already_running(configuration_path(first), first.process.pid, outcome))

    def test_a_refused_request_is_asked_again_at_once_with_a_fresh_time(self):
        first, manager = self.first_with_manager(lambda _time, count: count > 1)
        self.second_start(first)
        self.assertEqual(len(manager.requests), 2, "asked once more")
        self.assertGreaterEqual(manager.requests[1], manager.requests[0], "with the time now")

    def test_a_request_passed_over_is_asked_again_at_once(self):
        first, manager = self.first_with_manager(lambda _time, count: True if count > 1 else None)
        self.second_start(first)
        self.assertEqual(len(manager.requests), 2, "asked once more")

    def test_without_a_startup_id_the_request_carries_the_servers_time(self):
        # KWin refuses a request of time 0 (CurrentTime).
        first, manager = self.first_with_manager(lambda time, _count: time != 0)
        self.second_start(first)
        self.assertNotEqual(manager.requests[0], 0)
        self.assertEqual(len(manager.requests), 1, "taken the first time")

    def test_twice_refused_the_window_asks_for_attention(self):
        first, manager = self.first_with_manager(lambda _time, _count: False)
        self.second_start(first, REFUSED)
        self.assertEqual(len(manager.requests), 2, manager.requests)


class AfterAManagerEnded(ProgramTestCase):
    """A window manager that has ended leaves its check window's ID on the root window
    (_NET_SUPPORTING_WM_CHECK), naming a window that is gone: a start after it runs as usual."""

    def ended(self, how):
        manager = WindowManager("Openbox", self.xvfb)
        self.addCleanup(manager.stop)
        os.kill(manager.process.pid, how)
        manager.process.wait(timeout=10)
        d = self.xvfb.display
        check = d.screen().root.get_full_property(d.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
        self.assertIsNotNone(check, "the ended manager's check window is still named")

    def test_a_start_after_the_window_manager_ended_shows_its_window_and_sends(self):
        for how in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=how.name):
                self.ended(how)
                recorder = self.receiver()
                program = self.start(configuration_text=configuration("127.0.0.1", recorder.port))
                program.wait_viewable()
                self.assertEqual(program.stderr(), LOADED)
                self.assertPress(program, recorder, 1, START)
                program.close()


# --- without a window manager ---------------------------------------------------
class SecondStart(ProgramTestCase):
    def started(self, program):
        program.wait_viewable()
        self.assertEqual(program.stderr(), LOADED)
        return program

    def again(self, program, display_name=None):
        """The same executable started once more, where it stands, with the same data folder (on the
        display named, by default the first one's)."""
        environment = dict(os.environ, DISPLAY=display_name or self.xvfb.name)
        second = Program(self.xvfb, executable=program.executable, environment=environment)
        self.addCleanup(second.close)
        return second

    def test_a_second_start_shows_the_first_window_and_ends(self):
        first_recorder, other_recorder = self.receiver(), self.receiver()
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", first_recorder.port)))
        # Another folder, another configuration: a second remote, which covers the first (no window
        # manager here: both at the top left).
        other = self.started(self.start(configuration_text=configuration("127.0.0.1", other_recorder.port)))
        d = self.xvfb.display
        self.assertEqual(stacking(d, [first.window, other.window]), [first.window.id, other.window.id])

        second = self.again(first)
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(second.stdout(), already_running(configuration_path(first), first.process.pid))
        self.assertEqual(second.stderr(), "", "the configuration is not read")
        self.assertEqual(stacking(d, [first.window, other.window]), [other.window.id, first.window.id],
                         "the first window in front")
        self.assertEqual(d.get_input_focus().focus.id, first.window.id, "and focused")

        # Both remotes go on, each to its own recorders (side by side now, for the clicks).
        other.window.configure(x=300, y=0)
        d.sync()
        wait_until(lambda: other.origin()[0] == 300, 5, what="the other window moved aside")
        for program, recorder in ((first, first_recorder), (other, other_recorder)):
            program.click(1)
            self.assertEqual(recorder.receive(), START)
            program.wait_picture(disk_drawn)

    def test_the_same_display_by_another_name(self):
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        number = self.xvfb.name[1:]
        for name in (":%s.0" % number, "unix:%s" % number, "unix:%s.0" % number):
            with self.subTest(display=name):
                second = self.again(first, name)
                self.assertEqual(second.wait_exit(), 0)
                self.assertEqual(second.stdout(), already_running(configuration_path(first), first.process.pid))

    def test_a_first_window_on_another_display_is_named(self):
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        elsewhere = Xvfb()
        self.addCleanup(elsewhere.stop)
        second = self.again(first, elsewhere.name)
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(second.stdout(), already_running(
            configuration_path(first), first.process.pid,
            'its window is on display "%s", not on this one ("%s")' % (self.xvfb.name, elsewhere.name)))
        self.assertEqual(elsewhere.display.screen().root.query_tree().children, [], "nothing made there")

    def test_the_same_file_through_a_link_is_the_same_configuration(self):
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        target = os.path.join(first.folder, "data", "configuration.xml")
        linked = self.start(prepare=lambda data: os.symlink(target, data))
        self.assertEqual(linked.wait_exit(), 0)
        self.assertEqual(linked.stdout(), already_running(os.path.realpath(target), first.process.pid))

    def test_the_same_folder_through_a_bind_mount_is_the_same_configuration(self):
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        elsewhere = tempfile.mkdtemp(prefix="takecaller-bound-")
        self.addCleanup(os.rmdir, elsewhere)
        subprocess.run(["mount", "--bind", first.folder, elsewhere], check=True, timeout=10)
        self.addCleanup(subprocess.run, ["umount", elsewhere], check=False, timeout=10)
        second = Program(self.xvfb, executable=os.path.join(elsewhere, os.path.basename(first.executable)))
        self.addCleanup(second.close)
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(second.stdout(), already_running(os.path.join(elsewhere, "data", "configuration.xml"),
                                                          first.process.pid))

    def test_a_clean_exit_removes_the_lock_file(self):
        runtime = os.environ["XDG_RUNTIME_DIR"]
        before = set(os.listdir(runtime))
        program = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        made = set(os.listdir(runtime)) - before
        self.assertEqual(len(made), 1, "one lock file while it runs")
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(set(os.listdir(runtime)) & made, set(), "removed at exit")

    def test_a_lock_that_cannot_be_written_is_warned_of_once_and_a_second_start_says_so_at_once(self):
        # A runtime folder of its own, full: the lock file is made, but its line cannot be written.
        runtime = tempfile.mkdtemp(prefix="takecaller-full-")
        self.addCleanup(os.rmdir, runtime)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k,mode=0700", "takecaller-full", runtime], check=True,
                       timeout=10)
        self.addCleanup(subprocess.run, ["umount", runtime], check=False, timeout=10)
        filler = os.open(os.path.join(runtime, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            while True:
                os.write(filler, b"x" * 4096)
        except OSError:
            pass
        finally:
            os.close(filler)
        environment = dict(os.environ, DISPLAY=self.xvfb.name, XDG_RUNTIME_DIR=runtime)
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9), environment=environment))
        lock, = set(os.listdir(runtime)) - {"filler"}
        self.assertEqual(first.stdout(), "[warning] takecaller: cannot write \"%s\" (No space left on device): a "
                         "second start with this configuration cannot find this window, and says so\n"
                         % os.path.join(runtime, lock))
        second = Program(self.xvfb, executable=first.executable, environment=environment)
        self.addCleanup(second.close)
        self.assertEqual(second.wait_exit(timeout=1), 0, "at once")
        self.assertEqual(second.stdout(), "[notice ] takecaller: already running with %s; it could not say where "
                         "its window is (it said why when it started)\n" % configuration_path(first))
        self.assertEqual(first.stdout().count("[warning]"), 1, "warned once")

    def test_a_published_window_of_another_process_is_left_alone(self):
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        runtime = os.environ["XDG_RUNTIME_DIR"]

        def held_by_first(name):
            if not name.startswith("takecaller-") or not os.path.isfile(os.path.join(runtime, name)):
                return False
            with open(os.path.join(runtime, name)) as file:
                return file.read().split(" ")[0] == str(first.process.pid)
        lock, = [name for name in os.listdir(runtime) if held_by_first(name)]
        os.kill(first.process.pid, signal.SIGKILL)
        first.process.wait(timeout=5)
        # A window of the test's own, and another live process that the lock says owns it.
        d = self.xvfb.display
        window = d.screen().root.create_window(0, 0, 50, 50, 0, X.CopyFromParent)
        window.change_property(d.intern_atom("_NET_WM_PID"), Xatom.CARDINAL, 32, [os.getpid()])
        window.map()
        d.sync()
        self.addCleanup(lambda: (window.destroy(), d.sync()))
        claimant = subprocess.Popen(["sleep", "30"])
        self.addCleanup(stop_process, claimant)
        with open(os.path.join(runtime, lock), "r+") as file:
            fcntl.flock(file, fcntl.LOCK_EX)
            file.write("%d %d %s\n" % (claimant.pid, window.id, self.xvfb.name))
            file.flush()
            second = self.again(first)
            self.assertEqual(second.wait_exit(), 0)
            self.assertEqual(second.stdout(), already_running(configuration_path(first), claimant.pid,
                                                              "its window was not found"))
        self.assertNotEqual(d.get_input_focus().focus.id, window.id, "nobody else's window is focused")
        os.remove(os.path.join(runtime, lock))

    def test_a_start_after_the_first_was_killed_runs(self):
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        os.kill(first.process.pid, signal.SIGKILL)
        first.process.wait(timeout=5)
        after = self.started(self.again(first))
        self.assertEqual(after.stdout(), "", "a first start of its own, not a second one")
        # The claim is its own now: the next start finds it, not the killed one.
        third = self.again(first)
        self.assertEqual(third.wait_exit(), 0)
        self.assertEqual(third.stdout(), already_running(os.path.join(first.folder, "data", "configuration.xml"),
                                                         after.process.pid))


# --- what others may put in the lock's way ------------------------------------------
# A user ID of nobody's here: the owner of what "another user" puts in the way.
OTHER_USER = 4242
# Where the lock goes without a usable runtime folder.
OWN_TMP = "/tmp/takecaller-%d" % os.geteuid()


def unclaimed(path, reason):
    return ("[warning] takecaller: no lock for %s (%s): one remote per configuration is off for this start, and "
            "a second start with it opens a second window\n" % (path, reason))


def another_users(path):
    """Gives path (not what a link names) to OTHER_USER; a SkipTest where the test cannot (a user
    namespace that maps one user alone)."""
    try:
        os.lchown(path, OTHER_USER, OTHER_USER)
    except OSError as failure:
        raise unittest.SkipTest("no second user here to give %s to: %s" % (path, failure))
    return path


def seen(path):
    """What a path is, for comparing before and after: kind and mode, owner, links, inode, and a
    file's bytes, a folder's names or a link's target; None when nothing is there."""
    try:
        status = os.lstat(path)
    except FileNotFoundError:
        return None
    if stat.S_ISREG(status.st_mode):
        with open(path, "rb") as file:
            content = file.read()
    elif stat.S_ISDIR(status.st_mode):
        content = sorted(os.listdir(path))
    elif stat.S_ISLNK(status.st_mode):
        content = os.readlink(path)
    else:
        content = None
    return status.st_mode, status.st_uid, status.st_nlink, status.st_ino, content


class LockInTheWay(ProgramTestCase):
    """Without a usable runtime folder the lock goes to a folder of the user's own in /tmp; what
    anybody else puts where the lock goes, that folder's name or the lock file's, never takes a
    second window silently, nor is changed. The class has a /tmp of its own (a tmpfs in the test's
    mount namespace): nothing is put in the machine's."""

    @classmethod
    def setUpClass(cls):
        # The build may be in the machine's /tmp: the program is read first, and copied from the class's.
        with open(EXECUTABLE, "rb") as file:
            program = file.read()
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "takecaller-tmp", "/tmp"], check=True, timeout=10)
        try:
            os.mkdir("/tmp/.X11-unix")
            os.chmod("/tmp/.X11-unix", 0o1777)
            cls.binary = os.path.join(tempfile.mkdtemp(prefix="takecaller-build-"), os.path.basename(EXECUTABLE))
            with open(cls.binary, "wb") as file:
                file.write(program)
            os.chmod(cls.binary, 0o755)
            super().setUpClass()
        except BaseException:
            subprocess.run(["umount", "--lazy", "/tmp"], check=False, timeout=10)
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            super().tearDownClass()
        finally:
            subprocess.run(["umount", "--lazy", "/tmp"], check=False, timeout=10)

    def setUp(self):
        # The lock file's name, as a run with a runtime folder of the test's shows it.
        self.runtime = tempfile.mkdtemp(prefix="takecaller-runtime-")
        program = self.start(configuration_text=configuration("127.0.0.1", 9), environment=self.environment(),
                             binary=self.binary)
        program.wait_viewable()
        self.lock_name, = os.listdir(self.runtime)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.executable = program.executable
        self.configuration = configuration_path(program)

    def environment(self, runtime=""):
        """The environment of a start: with the runtime folder given (by default the test's own),
        or None for none at all."""
        environment = dict(os.environ, DISPLAY=self.xvfb.name, XDG_RUNTIME_DIR=runtime or self.runtime)
        if runtime is None:
            del environment["XDG_RUNTIME_DIR"]
        return environment

    def start_twice(self, environment, programs):
        """Two starts with the configuration, the first one shown; both go in programs."""
        programs.append(Program(self.xvfb, executable=self.executable, environment=environment))
        programs[0].wait_viewable()
        programs.append(Program(self.xvfb, executable=self.executable, environment=environment))
        return programs

    def close(self, program):
        program.request_close()
        self.assertEqual(program.wait_exit(), 0)

    def cases(self):
        """(name, prepare): prepare puts things in the way and returns the environment of the starts,
        the paths that must not change, and the reason the starts give for running unclaimed (None:
        the second brings the first forward)."""
        lock = os.path.join(self.runtime, self.lock_name)
        missing = os.path.join(tempfile.gettempdir(), "takecaller-no-such-folder")
        return [
            # No usable runtime folder: the user's own in /tmp takes the lock.
            ("runtime folder unset", lambda: self.runtime_folder(None)),
            ("runtime folder missing", lambda: self.runtime_folder(missing)),
            ("runtime folder read-only", lambda: self.runtime_folder(self.read_only())),
            ("runtime folder another user's", lambda: self.runtime_folder(another_users(self.folder()))),
            ("runtime folder open to others", lambda: self.runtime_folder(self.folder(0o777))),
            ("runtime folder a link", lambda: self.runtime_folder(self.link(self.runtime), self.runtime)),
            # Its name in /tmp taken by somebody else: no lock.
            ("/tmp folder another user's", lambda: self.tmp_taken(another_users(self.made(os.mkdir)),
                                                                  "is another user's")),
            ("/tmp folder a link", lambda: self.tmp_taken(self.made(lambda path: os.symlink(self.runtime, path)),
                                                          "is a link", self.runtime)),
            ("/tmp folder a FIFO", lambda: self.tmp_taken(another_users(self.made(os.mkfifo)), "is not a folder")),
            ("/tmp folder another user's file", lambda: self.tmp_taken(another_users(self.made(self.write)),
                                                                       "is not a folder")),
            ("/tmp folder open to others", lambda: self.tmp_taken(self.made(self.open_folder),
                                                                  "is open to other users")),
            # The lock file's name taken: no lock.
            ("lock file a link", lambda: self.lock_taken(lock, "is a link", self.users_file(os.symlink))),
            ("lock file a FIFO", lambda: self.lock_taken(lock, "is not a regular file", os.mkfifo(lock))),
            ("lock file a folder", lambda: self.lock_taken(lock, "is not a regular file", os.mkdir(lock))),
            ("lock file a hard link", lambda: self.lock_taken(lock, "has other names (hard links)",
                                                              self.users_file(os.link))),
            ("lock file another user's", lambda: self.lock_taken(lock, "is another user's",
                                                                 another_users(self.write(lock)))),
        ]

    # What the cases put in the way.
    def folder(self, mode=0o700):
        folder = tempfile.mkdtemp(prefix="takecaller-runtime-")
        os.chmod(folder, mode)
        return folder

    def read_only(self):
        folder = self.folder()
        subprocess.run(["mount", "--bind", folder, folder], check=True, timeout=10)
        self.addCleanup(subprocess.run, ["umount", folder], check=False, timeout=10)
        subprocess.run(["mount", "-o", "remount,bind,ro", folder], check=True, timeout=10)
        return folder

    def link(self, target):
        path = os.path.join(self.folder(), "link")
        os.symlink(target, path)
        return path

    def users_file(self, make_lock):
        """A file of the user's own, which make_lock (os.link, os.symlink) puts at the lock's name."""
        handle, path = tempfile.mkstemp(prefix="takecaller-own-")
        os.write(handle, b"the user's own\n")
        os.close(handle)
        make_lock(path, os.path.join(self.runtime, self.lock_name))
        return path

    def write(self, path):
        with open(path, "w") as file:
            file.write("somebody's\n")
        return path

    def open_folder(self, path):
        os.mkdir(path)
        os.chmod(path, 0o777)

    def made(self, make):
        make(OWN_TMP)
        return OWN_TMP

    # Each returns the environment of the starts, the paths that must not change, and the reason.
    def runtime_folder(self, runtime, *others):
        return self.environment(runtime), [runtime, *others] if runtime else [], None

    def tmp_taken(self, path, fault, *others):
        return self.environment(None), [path, *others], '"%s" %s' % (OWN_TMP, fault)

    def lock_taken(self, lock, fault, target=None):
        return self.environment(), [lock] + ([target] if target else []), '"%s" %s' % (lock, fault)

    def clear(self):
        """Takes away what a case put in the way, and any lock left."""
        for path in [OWN_TMP] + [os.path.join(self.runtime, name) for name in os.listdir(self.runtime)]:
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            elif os.path.lexists(path):
                os.remove(path)

    def test_a_second_start_brings_the_first_forward_or_both_say_there_is_no_lock(self):
        for name, prepare in self.cases():
            programs = []
            with self.subTest(name):
                try:
                    self.case(prepare, programs)
                finally:
                    for program in programs:
                        program.close()
                    self.clear()

    def case(self, prepare, programs):
        environment, watched, reason = prepare()
        before = {path: seen(path) for path in watched}
        first, second = self.start_twice(environment, programs)
        if reason is None:
            self.assertEqual(second.wait_exit(), 0)
            self.assertEqual(second.stdout(), already_running(self.configuration, first.process.pid))
            self.assertEqual(first.stdout(), "")
            status = os.lstat(OWN_TMP)
            self.assertEqual((stat.S_ISDIR(status.st_mode), stat.S_IMODE(status.st_mode), status.st_uid),
                             (True, 0o700, os.geteuid()), "the lock's folder is the user's alone")
            self.assertEqual(os.listdir(OWN_TMP), [self.lock_name])
        else:
            second.wait_viewable()
            for program in (first, second):
                self.assertEqual(program.stdout(), unclaimed(self.configuration, reason))
                self.assertEqual(program.stderr(), LOADED)
            self.close(second)
        self.close(first)
        self.assertEqual({path: seen(path) for path in watched}, before, "nothing in the way changed")
        if reason is None:
            self.assertEqual(os.listdir(OWN_TMP), [], "the lock removed at exit")


class SlowSetUp(ProgramTestCase):
    """A first start held in set-up by a name server that does not answer; the test holds it there
    (SIGSTOP) for as long as each case needs."""
    NAME = "recorder.test"
    PORT = 23000

    def setUp(self):
        private_file(self, "/etc/hosts", BASE_HOSTS)
        silent_name_server(self, private_file(self, "/etc/resolv.conf", ""), "options timeout:30 attempts:1\n")
        # Where a press goes while the name has no address: this machine.
        self.here = self.receiver(self.PORT)
        self.listener = Listener(self.xvfb.name)
        self.addCleanup(self.listener.close)
        self.listener.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.listener.display.sync()
        self.first = self.start(configuration_text=configuration(self.NAME, self.PORT))
        window = wait_until(self.first.find_window, 10, what="the first start's window to be made")
        self.first.window = window
        self.assertNotEqual(window.get_attributes().map_state, X.IsViewable)
        os.kill(self.first.process.pid, signal.SIGSTOP)
        self.addCleanup(self.resume)

    def resume(self):
        if self.first.process.poll() is None:
            os.kill(self.first.process.pid, signal.SIGCONT)

    def sizes_when_mapped(self, seconds):
        """The window's size at each time it was mapped, from the server's own events."""
        size, mapped = None, []

        def seen(event):
            nonlocal size
            if event.type == X.CreateNotify and event.window.id == self.first.window.id:
                size = (event.width, event.height)
            elif event.type == X.ConfigureNotify and event.window.id == self.first.window.id:
                size = (event.width, event.height)
            elif event.type == X.MapNotify and event.window.id == self.first.window.id:
                mapped.append(size)
        self.listener.drain(seen, seconds)
        return mapped

    def second_start(self):
        second = Program(self.xvfb, executable=self.first.executable)
        self.addCleanup(second.close)
        return second

    def clicks_where_the_window_is(self):
        # Where the window stands once shown: the top left, with no window manager.
        for _ in range(3):
            self.xvfb.xdotool("mousemove", 100, 100, "click", 1)

    def test_a_second_start_waits_for_the_window_and_no_early_click_reaches_it(self):
        second = self.second_start()
        self.clicks_where_the_window_is()
        time.sleep(0.5)
        self.assertIsNone(second.process.poll(), "the second start waits for the first one's window")
        self.assertEqual(self.sizes_when_mapped(0.2), [], "nothing shown while setting up")
        self.resume()
        self.assertEqual(second.wait_exit(timeout=PATIENCE + 5), 0)
        self.assertEqual(second.stdout(), already_running(configuration_path(self.first), self.first.process.pid))
        self.assertEqual(self.sizes_when_mapped(1), [(200, 200)], "shown once, at its size")
        self.assertIsNone(self.here.receive(1.0), "no click made during set-up is delivered")
        self.assertEqual(self.xvfb.display.get_input_focus().focus.id, self.first.window.id)
        # The window works as usual from now on.
        self.first.wait_viewable()
        self.first.click(1)
        self.assertEqual(self.here.receive(), START)

    def test_a_first_start_still_not_ready_is_left_alone(self):
        second = self.second_start()
        began = time.monotonic()
        self.assertEqual(second.wait_exit(timeout=PATIENCE + 5), 0)
        self.assertGreaterEqual(time.monotonic() - began, PATIENCE - 0.5, "it waited its while")
        self.assertEqual(second.stdout(), already_running(configuration_path(self.first), self.first.process.pid,
                                                          NOT_READY))
        self.assertEqual(self.sizes_when_mapped(0.2), [], "nothing shown")
        self.resume()
        self.assertEqual(self.first.wait_viewable(timeout=10), (200, 200))


class LaunchFeedback(ProgramTestCase):
    """The test plays a desktop's launcher (DESKTOP_STARTUP_ID), which shows a busy pointer until
    the start ends its launch."""

    def setUp(self):
        self.launcher = Launcher(self.xvfb.name)
        self.addCleanup(self.launcher.close)

    def launched(self, startup_id, xvfb=None, **arguments):
        xvfb = xvfb or self.xvfb
        arguments["environment"] = dict(os.environ, DISPLAY=xvfb.name, DESKTOP_STARTUP_ID=startup_id)
        program = Program(xvfb, **arguments)
        self.addCleanup(program.close)
        return program

    def test_a_first_start_ends_its_launch_once_its_window_shows(self):
        startup_id = self.launcher.launch_id("first")
        program = self.launched(startup_id, configuration_text=configuration("127.0.0.1", 9))

        def viewable():
            window = program.find_window()
            return window is not None and window.get_attributes().map_state == X.IsViewable
        self.assertTrue(self.launcher.wait_removed(startup_id, when=viewable), "ended with the window shown")
        program.wait_viewable()
        d = self.xvfb.display
        value = program.window.get_full_property(d.intern_atom("_NET_STARTUP_ID"), X.AnyPropertyType)
        self.assertEqual(value.value.decode() if value is not None else None, startup_id)

    def test_a_second_start_ends_its_own_launch(self):
        first = self.start(configuration_text=configuration("127.0.0.1", 9))
        first.wait_viewable()
        startup_id = self.launcher.launch_id("second")
        second = self.launched(startup_id, executable=first.executable)
        self.launcher.wait_removed(startup_id)
        self.assertEqual(second.wait_exit(), 0)

    def test_a_start_that_fails_ends_its_launch(self):
        without_glx = Xvfb(extra=("-extension", "GLX"))
        self.addCleanup(without_glx.stop)
        launcher = Launcher(without_glx.name)
        self.addCleanup(launcher.close)
        startup_id = launcher.launch_id("failing")
        program = self.launched(startup_id, xvfb=without_glx, configuration_text=configuration("127.0.0.1", 9))
        launcher.wait_removed(startup_id)
        self.assertEqual(program.wait_exit(), 1)
        self.assertIn("couldn't create GLFW window", program.stderr())


if __name__ == "__main__":
    unittest.main()
