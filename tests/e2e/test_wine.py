"""The Windows program, takecaller.exe, under Wine, as a Windows user meets it.

One Wine prefix per run, made here with wineboot and used by every test; the
wineserver runs inside the test's own namespaces, with a private socket
folder, and dies with them.
"""
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile
from xml.etree import ElementTree

import pefile
from Xlib import X

from window_cases import WindowCases
from icmp import forge_unreachable
from harness import (BASE_HOSTS, EMULATOR, EXECUTABLE, ICON_SIZES, LOADED as LOADED_LF, NOT_LOADED as NOT_LOADED_LF,
                     Program, ProgramTestCase, START, STOP, Xvfb, configuration, disk_absent, disk_drawn, first_frame,
                     prepare_wine, private_file, shows_exactly, silent_name_server, stop_process, stop_wine,
                     unused_port, wait_until)

# This build's emulator (Wine) runs every Windows program here.
BUILD = os.environ.get("TAKECALLER_BUILD", "")
PACKAGE = os.environ.get("TAKECALLER_WINDOWS_PACKAGE", "")
# The installed program's files, relative to its folder.
LAYOUT = os.environ.get("TAKECALLER_WINDOWS_FILES", "").split(",")
WINE_PREFIX = os.path.join(BUILD, "wine-prefix")
# Another program that takes a configuration's claim first (tests/tools/win32/squatter.cpp).
SQUATTER = os.environ.get("SQUATTER", "")
# A console program on Windows ends its lines with CR LF.
LOADED = LOADED_LF.replace("\n", "\r\n")
NOT_LOADED = NOT_LOADED_LF.replace("\n", "\r\n")
# Wine is slower to start and to close a window than the native program.
WAIT = 30
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "opengl32.dll", "ws2_32.dll", "shell32.dll",
               "msvcrt.dll", "advapi32.dll"}


XVFB = None


def setUpModule():
    global XVFB
    # One X server for the whole run: Wine's desktop process, started with
    # the prefix, stays bound to the display it first met.
    XVFB = Xvfb()
    prepare_wine(WINE_PREFIX, XVFB.name)


def tearDownModule():
    stop_wine()
    XVFB.stop()


def wine(*arguments, **options):
    return subprocess.run([*EMULATOR, *arguments], timeout=120, stdin=subprocess.DEVNULL, capture_output=True,
                          **options)


class WineProgramTestCase(ProgramTestCase):
    """Each test has its own /etc/hosts, naming this machine as every real one does: Wine looks the
    machine's name up at start (and takes the empty host for it), so what the test sees never
    depends on what the machine's own hosts file says."""

    @classmethod
    def setUpClass(cls):
        cls.xvfb = XVFB

    @classmethod
    def tearDownClass(cls):
        pass

    def setUp(self):
        self.write_hosts = private_file(self, "/etc/hosts", BASE_HOSTS)

    def start_exe(self, **arguments):
        program = Program(self.xvfb, **arguments)
        self.addCleanup(program.close)
        return program

    def assertPresses(self, program, recorder, buttons):
        expected = START
        for button in buttons:
            self.assertPress(program, recorder, button, expected, wait=WAIT, receive=5)
            expected = STOP if expected == START else START


class CommonCases(WindowCases, WineProgramTestCase):
    """The cases of every build's window (window_cases.py), as Windows does them."""
    LINE_END = "\r\n"
    WAIT = WAIT
    # The empty host is this computer's own name there: found, so not said.
    EMPTY_HOST_SAID = ""
    OLDER_OPENGL = ("2.0",)


class WindowsProgram(WineProgramTestCase):
    def test_window_presses_datagrams_and_escape(self):
        recorder = self.receiver()
        program = self.start_exe(configuration_text=configuration("127.0.0.1", recorder.port))
        self.assertEqual(program.wait_viewable(timeout=WAIT), (200, 200))
        program.wait_picture(lambda image: first_frame(image, "IP: 127.0.0.1\nport: %d\n" % recorder.port),
                             timeout=WAIT, what="ring and text, no disk")
        self.assertIsNone(recorder.receive(timeout=0.3), "nothing sent at start")
        self.assertPresses(program, recorder, (1, 3, 2, 1))
        program.click(1)
        self.assertEqual(recorder.receive(timeout=5), START)
        program.wait_picture(disk_drawn, timeout=WAIT)
        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=WAIT), 0)
        self.assertIsNone(recorder.receive(timeout=0.5), "nothing sent at exit, even while recording")
        self.assertEqual(program.stderr(), LOADED)
        self.assertEqual(program.stdout(), "")

    def test_the_window_shows_the_program_icon(self):
        program = self.start_exe(configuration_text=None)
        program.wait_viewable(timeout=WAIT)
        icons = wait_until(program.icons, WAIT, what="the window's icons")
        for width, height, pixels in icons:
            centre = pixels[(height // 2) * width + width // 2]
            self.assertEqual(centre & 0xFFFFFF, 0xFF0000, "the red disk at the centre of the %dx%d icon" % (width,
                                                                                                         height))

    def test_a_folder_named_outside_ascii(self):
        recorder = self.receiver()
        program = self.start_exe(configuration_text=configuration("127.0.0.1", recorder.port),
                                 folder_name="Aufnahmen Übersicht ✓")
        program.wait_viewable(timeout=WAIT)
        self.assertEqual(program.stderr(), LOADED, "the data folder beside it was found")
        self.assertPresses(program, recorder, (1, 1))

    def test_a_folder_path_of_250_characters(self):
        # "Z:\tmp\takecaller-e2e-XXXXXXXX\" is 31 characters; the configuration's path passes 260.
        recorder = self.receiver()
        program = self.start_exe(configuration_text=configuration("127.0.0.1", recorder.port),
                                 folder_name="takecaller " + "x" * 208)
        self.assertEqual(len("Z:" + program.folder.replace("/", "\\")), 250)
        program.wait_viewable(timeout=WAIT)
        self.assertEqual(program.stderr(), LOADED, "the data folder beside it was found")
        self.assertPresses(program, recorder, (1, 1))

    def test_lines_that_say_what_windows_does(self):
        text = '<takecaller><ip value="127.0.0.1"/><port value="9"/></takecaller>\r\n'
        cases = [
            ("saved by Notepad as Unicode", b"\xff\xfe" + text.encode("utf-16-le"), NOT_LOADED,
             '[ error ] ofxXmlSettings: loadFile(): "configuration.xml" is UTF-16; save it as UTF-8\r\n'),
            ("a host not found", configuration("300.1.1.1", 9),
             '[warning] ofxOscSender: setup(): host "300.1.1.1" not found, sending to 0.0.0.0 (Windows sends '
             'nothing there: the commands go nowhere)\r\n', LOADED),
        ]
        for name, content, stdout, stderr in cases:
            with self.subTest(name):
                program = self.start_exe(configuration_text=content)
                program.wait_viewable(timeout=WAIT)
                self.assertEqual(program.stdout(), stdout)
                self.assertEqual(program.stderr(), stderr)
                program.key("Escape")
                self.assertEqual(program.wait_exit(timeout=WAIT), 0)

    def test_recorder_that_comes_up_late_gets_the_next_press(self):
        port = unused_port()
        program = self.start_exe(configuration_text=configuration("127.0.0.1", port))
        program.wait_viewable(timeout=WAIT)
        program.click(1)
        program.wait_picture(disk_drawn, timeout=WAIT)
        time.sleep(0.2)  # lets a "port unreachable" answer come back
        recorder = self.receiver(port)
        program.click(1)
        self.assertEqual(recorder.receive(timeout=5), STOP)
        self.assertEqual(program.stderr(), LOADED)


class WhatTheWindowSays(WineProgramTestCase):
    """The third line, and the start beside a name server that never answers, under Wine. Each test
    has its own resolv.conf too."""

    def setUp(self):
        super().setUp()
        self.write_resolver = private_file(self, "/etc/resolv.conf", "")

    def assertShows(self, program, text, disk):
        program.wait_picture(lambda image: disk(image) and shows_exactly(image, text), timeout=WAIT,
                             what=repr(text))

    def test_a_name_not_found_and_a_silent_name_server(self):
        nowhere = " (Windows sends nothing there: the commands go nowhere)"
        cases = (
            ("not found", False, '[warning] ofxOscSender: setup(): host "recorder.test" not found, sending to '
             '0.0.0.0%s\r\n' % nowhere),
            ("a silent name server", True, '[warning] ofxOscSender: setup(): no answer yet for host "recorder.test" '
             '(is the name server reachable?), sending to 0.0.0.0%s until it is found\r\n' % nowhere),
        )
        text = "IP: recorder.test\nport: 9\nhost not found\n"
        for name, silent, said in cases:
            with self.subTest(name):
                if silent:
                    # Each lookup would hold its caller 30 s.
                    silent_name_server(self, self.write_resolver, "options timeout:30 attempts:1\n")
                began = time.monotonic()
                program = self.start_exe(configuration_text=configuration("recorder.test", 9))
                program.wait_viewable(timeout=WAIT)
                self.assertLess(time.monotonic() - began, 15, "the start waited for the name server")
                self.assertShows(program, text, disk_absent)
                self.assertEqual(program.stdout(), said)
                pressed = time.monotonic()
                program.click(1)
                self.assertShows(program, text, disk_drawn)
                self.assertLess(time.monotonic() - pressed, 5, "the press waited for the name server")
                program.key("Escape")
                self.assertEqual(program.wait_exit(timeout=WAIT), 0)

    def test_a_press_refused_and_one_not_sent(self):
        port = unused_port()
        program = self.start_exe(configuration_text=configuration("127.0.0.1", port))
        program.wait_viewable(timeout=WAIT)
        target = "IP: 127.0.0.1\nport: %d\n" % port
        # Nothing listens: the answer is noticed after the send, as on Linux.
        program.click(1)
        self.assertShows(program, target + "/START refused\n", disk_drawn)
        refused = ('[warning] ofxOscSender: tick(): "/START" refused by 127.0.0.1:%d (nothing listens on '
                   'that port)\r\n' % port)
        self.assertEqual(program.stdout(), refused)
        # A firewall drops what is sent: the system's own words (Wine's).
        subprocess.run(["nft", "add table ip takecaller"], check=True, timeout=10)
        self.addCleanup(subprocess.run, ["nft", "delete table ip takecaller"], check=False, timeout=10)
        subprocess.run(["nft", "add chain ip takecaller out { type filter hook output priority 0 ; }"], check=True,
                       timeout=10)
        subprocess.run(["nft", "add rule ip takecaller out udp dport %d drop" % port], check=True, timeout=10)
        program.click(1)
        self.assertShows(program, target + "/STOP not sent\n", disk_absent)
        self.assertEqual(program.stderr(), LOADED + '[ error ] ofxOscSender: sendMessage(): "/STOP" not sent: '
                         'Access denied.\r\n')
        self.assertEqual(program.stdout(), refused)
        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=WAIT), 0)


    def test_a_late_refusal_is_heard_when_it_comes_and_named_for_the_newest_press(self):
        # Winsock quotes nothing: a port unreachable makes the socket readable, its receive failing
        # with WSAECONNRESET, and it is said for the newest command sent. Here it comes 5 s after
        # the press that arrived, with no input.
        recorder = self.receiver()
        program = self.start_exe(configuration_text=configuration("127.0.0.1", recorder.port))
        program.wait_viewable(timeout=WAIT)
        target = "IP: 127.0.0.1\nport: %d\n" % recorder.port
        program.click(1)
        recorder.socket.settimeout(5)
        start, (_, source_port) = recorder.socket.recvfrom(65536)
        self.assertEqual(start, START)
        self.assertShows(program, target, disk_drawn)
        time.sleep(5)
        answered = time.monotonic()
        forge_unreachable(3, source_port, recorder.port, START)
        self.assertShows(program, target + "/START refused\n", disk_drawn)
        print("Wine: a refusal 5 s after its press shown %.3f s after it came" % (time.monotonic() - answered))
        self.assertLess(time.monotonic() - answered, 1.0)
        self.assertEqual(program.stdout(), '[warning] ofxOscSender: tick(): "/START" refused by 127.0.0.1:%d '
                         '(nothing listens on that port)\r\n' % recorder.port)
        # Heard again on a fresh socket: the next press goes out and arrives.
        program.click(1)
        self.assertEqual(recorder.receive(timeout=5), STOP)
        self.assertShows(program, target, disk_absent)
        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=WAIT), 0)


class OneRemote(WineProgramTestCase):
    def test_a_second_start_shows_the_first_window_and_ends(self):
        first = self.start_exe(configuration_text=configuration("127.0.0.1", 9))
        first.wait_viewable(timeout=WAIT)
        other = self.start_exe(configuration_text=configuration("127.0.0.1", 10))
        other.wait_viewable(timeout=WAIT)
        d = self.xvfb.display

        def first_on_top():
            ids = [window.id for window in (first.window, other.window)]
            order = [child.id for child in d.screen().root.query_tree().children if child.id in ids]
            return order == [other.window.id, first.window.id]
        self.assertFalse(first_on_top(), "the later window covers the first")
        path, _pid = self.second_start(first)
        self.assertTrue(path.endswith("\\data\\configuration.xml"), path)
        wait_until(first_on_top, WAIT, what="the first window in front")

    def second_start(self, first):
        """Starts first's executable again, which says one line and nothing on standard error, and
        ends; returns the configuration path and the pid its line names (that of the remote it found)."""
        second = Program(self.xvfb, executable=first.executable)
        self.addCleanup(second.close)
        self.assertEqual(second.wait_exit(timeout=WAIT), 0)
        said = re.fullmatch(r"\[notice \] takecaller: already running with (.+) \(pid (\d+)\); showing its window\r\n",
                            second.stdout())
        self.assertIsNotNone(said, second.stdout())
        self.assertEqual(second.stderr(), "")
        return said.group(1), int(said.group(2))

    def squat(self, path, pid=None):
        """Another program makes the claim's mapping for the configuration at path first, with its own
        window and its own process ID or the one given; returns its own."""
        squatter = subprocess.Popen([*EMULATOR, SQUATTER, "Z:" + path.replace("/", "\\"),
                                     *([str(pid)] if pid else [])],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(squatter.stdout.close)
        self.addCleanup(stop_process, squatter)
        self.assertTrue(select.select([squatter.stdout], [], [], WAIT)[0], "the squatter did not start")
        said = squatter.stdout.readline().split()
        self.assertEqual(len(said), 2, "the squatter did not take the claim")
        return int(said[0])

    def test_a_claim_another_program_took_first_is_passed_over(self):
        elsewhere = self.start_exe(configuration_text=configuration("127.0.0.1", 10))
        elsewhere.wait_viewable(timeout=WAIT)
        _path, remote = self.second_start(elsewhere)
        # The mapping names the squatter's own process, or a running remote's (with a configuration of
        # its own); the window is the squatter's.
        for name, pid in (("its own process", None), ("another remote's process", remote)):
            with self.subTest(name):
                squatters = []
                first = self.start_exe(configuration_text=configuration("127.0.0.1", 9),
                                       prepare=lambda path, pid=pid: squatters.append(self.squat(path, pid)))
                first.wait_viewable(timeout=WAIT)
                self.assertEqual(first.stdout(), "", "the remote starts as if nothing held its claim")
                # Later starts pass the squatter over too, and find the remote.
                self.assertNotIn(self.second_start(first)[1], (squatters[0], remote))
                first.key("Escape")
                self.assertEqual(first.wait_exit(timeout=WAIT), 0)

    def test_a_path_whose_case_differs_beyond_ascii_is_the_same_configuration(self):
        first = self.start_exe(configuration_text=configuration("127.0.0.1", 9), folder_name="Aufnahmen Übersicht")
        first.wait_viewable(timeout=WAIT)
        # Windows compares names without regard to case, Ü and ü too.
        folded = "Z:" + first.executable.replace("/", "\\").replace("Ü", "ü")
        second = Program(self.xvfb, executable=folded)
        self.addCleanup(second.close)
        self.assertEqual(second.wait_exit(timeout=WAIT), 0)
        self.assertRegex(second.stdout(), r"^\[notice \] takecaller: already running with .+ \(pid \d+\); "
                                          r"showing its window\r\n$")

    def test_the_title_shows_the_state(self):
        recorder = self.receiver()
        program = self.start_exe(configuration_text=configuration("127.0.0.1", recorder.port))
        program.wait_viewable(timeout=WAIT)
        for datagram, title in ((START, "takecaller (recording)"), (STOP, "takecaller")):
            program.click(1)
            self.assertEqual(recorder.receive(timeout=5), datagram)
            wait_until(lambda title=title: program.window.get_wm_name() == title, WAIT, what="the title " + title)


def top_level_windows(xdisplay, program):
    """(window, title, viewable) for each top-level window of the Windows program named (Wine
    sets its WM_CLASS), leaving out Wine's hidden input-method window."""
    found = []
    for child in xdisplay.screen().root.query_tree().children:
        try:
            kind = child.get_wm_class()
            title = child.get_wm_name() or ""
            if kind and kind[0] == program and title != "Default IME":
                found.append((child, title, child.get_attributes().map_state == X.IsViewable))
        except Exception:  # the window went away meanwhile
            continue
    return found


class Console(WineProgramTestCase):
    """The console window goes only where it was made for the program alone."""

    def start_in_console(self, shell):
        """The program started by wineconsole, through shell (a list, maybe empty); returns the
        program, with its window found, and the console window."""
        program = self.start_exe(configuration_text=None, launcher=["wineconsole", *shell])
        display = self.xvfb.display

        def shown():
            mine = [window for window, title, viewable in top_level_windows(display, "takecaller.exe")
                    if title == "takecaller" and viewable]
            consoles = [window for window, _, _ in top_level_windows(display, "conhost.exe")]
            return mine and len(consoles) == 1 and (mine[0], consoles[0])
        program.window, console = wait_until(shown, WAIT, what="the program's window beside one console")
        program.wait_picture(lambda image: first_frame(image, "IP: \nport: -1\nno configuration loaded\n"), timeout=WAIT)
        return program, console

    def viewable(self, window):
        return window.get_attributes().map_state == X.IsViewable

    def test_a_console_made_for_the_program_alone_is_hidden(self):
        program, console = self.start_in_console([])
        wait_until(lambda: not self.viewable(console), WAIT, what="the console to be hidden")
        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=WAIT), 0)

    def test_the_console_of_a_command_prompt_stays_shown(self):
        # cmd /k: the prompt goes on after the program, as a user's own would.
        program, console = self.start_in_console(["cmd", "/k"])
        self.assertTrue(self.viewable(console), "the prompt's console is shown while the program runs")
        window = program.window
        program.key("Escape")
        wait_until(lambda: not any(found == window for found, _, _ in
                                   top_level_windows(self.xvfb.display, "takecaller.exe")),
                   WAIT, what="the program's window to close")
        time.sleep(0.5)
        self.assertTrue(self.viewable(console), "the prompt's console is still shown after the program")
        wine("taskkill", "/f", "/im", "cmd.exe")


class StartFailure(WineProgramTestCase):
    def test_no_window_is_said_in_a_message_box_and_ends_with_status_one(self):
        # Mesa offering OpenGL 1.0 only: the window comes, GLEW refuses it.
        # Wine traces each message box's text on standard error.
        reason = "couldn't init GLEW: GL 1.1 and up are not supported"
        program = self.start_exe(configuration_text=None, environment=dict(
            os.environ, DISPLAY=self.xvfb.name, MESA_GL_VERSION_OVERRIDE="1.0", WINEDEBUG="-all,trace+msgbox"))
        display = self.xvfb.display

        def message_box():
            shown = [window for window, title, viewable in top_level_windows(display, "takecaller.exe")
                     if title == "takecaller" and viewable]
            return shown and shown[0]
        program.window = wait_until(message_box, WAIT, what="the message box")
        self.assertIn('MSGBOX_OnInit L"takecaller cannot open its window:\\n\\n%s"' % reason, program.stderr())
        self.assertIsNone(program.process.poll(), "the program waits for the user")
        geometry = program.window.get_geometry()
        self.assertLess(geometry.width * geometry.height, 200 * 200, "a message box, not the program's window")
        # Its one button, OK, centred at the bottom.
        program.click(1, x=geometry.width // 2, y=geometry.height - 21)
        self.assertEqual(program.wait_exit(timeout=WAIT), 1)
        self.assertIn("[ error ] ofAppRunner: %s\r\n" % reason, program.stderr())


class Resources(unittest.TestCase):
    def test_icon_manifest_subsystem_and_imports(self):
        image = pefile.PE(EXECUTABLE)
        self.assertEqual(image.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"])
        self.assertEqual(image.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"])
        imports = {entry.dll.decode().lower() for entry in image.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(imports, SYSTEM_DLLS, "only Windows' own DLLs")

        resources = {entry.id: entry for entry in image.DIRECTORY_ENTRY_RESOURCE.entries}
        groups = resources[pefile.RESOURCE_TYPE["RT_GROUP_ICON"]].directory.entries
        self.assertEqual([str(group.name) for group in groups], ["GLFW_ICON"], "the one icon, as GLFW loads it")
        sizes = set()
        for icon in resources[pefile.RESOURCE_TYPE["RT_ICON"]].directory.entries:
            data_entry = icon.directory.entries[0].data.struct
            data = image.get_data(data_entry.OffsetToData, data_entry.Size)
            if data[:8] == b"\x89PNG\r\n\x1a\n":
                width = int.from_bytes(data[16:20], "big")
            else:  # a BITMAPINFOHEADER
                width = int.from_bytes(data[4:8], "little")
            sizes.add(width)
        self.assertEqual(sizes, set(ICON_SIZES))

        manifest_entry = resources[pefile.RESOURCE_TYPE["RT_MANIFEST"]].directory.entries[0]
        struct = manifest_entry.directory.entries[0].data.struct
        manifest = image.get_data(struct.OffsetToData, struct.Size).decode()
        self.assertIn('requestedExecutionLevel level="asInvoker"', manifest)
        # Windows scales the window as it scales any program that is not DPI
        # aware, whatever GLFW asks at run time; and long paths open. (Wine 8
        # scales no window, so this is read from the manifest.)
        settings = ElementTree.fromstring(manifest).find("{urn:schemas-microsoft-com:asm.v3}application/"
                                                         "{urn:schemas-microsoft-com:asm.v3}windowsSettings")
        values = {child.tag.split("}")[1]: (child.tag.split("}")[0][1:], child.text) for child in settings}
        self.assertEqual(values, {
            "dpiAware": ("http://schemas.microsoft.com/SMI/2005/WindowsSettings", "false"),
            "dpiAwareness": ("http://schemas.microsoft.com/SMI/2016/WindowsSettings", "unaware"),
            "longPathAware": ("http://schemas.microsoft.com/SMI/2016/WindowsSettings", "true")})
        self.assertIn(pefile.RESOURCE_TYPE["RT_VERSION"], resources)


class Packages(WineProgramTestCase):
    def assertRunsAndSends(self, executable):
        """Starts the installed or unpacked program where it stands; one press must arrive."""
        data = os.path.join(os.path.dirname(executable), "data", "configuration.xml")
        with open(data) as file:
            self.assertIn("<takecaller>", file.read())
        recorder = self.receiver()
        with open(data, "w") as file:
            file.write(configuration("127.0.0.1", recorder.port))
        program = Program(self.xvfb, executable=executable)
        self.addCleanup(program.close)
        program.wait_viewable(timeout=WAIT)
        program.click(1)
        self.assertEqual(recorder.receive(timeout=5), START)
        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=WAIT), 0)

    def test_zip_unpacked_anywhere_runs(self):
        folder = tempfile.mkdtemp(prefix="takecaller-zip-")
        self.addCleanup(shutil.rmtree, folder, True)
        with zipfile.ZipFile(os.path.join(BUILD, PACKAGE + ".zip")) as archive:
            self.assertEqual(archive.namelist(), ["%s/%s" % (PACKAGE, member) for member in LAYOUT])
            archive.extractall(folder)
        self.assertWindowsLineEnds(os.path.join(folder, PACKAGE))
        executable = os.path.join(folder, PACKAGE, "takecaller.exe")
        os.chmod(executable, 0o755)
        # The shipped configuration, as it stands, loads.
        program = Program(self.xvfb, executable=executable)
        self.addCleanup(program.close)
        program.wait_viewable(timeout=WAIT)
        self.assertEqual(program.stderr(), LOADED)
        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=WAIT), 0)
        self.assertRunsAndSends(executable)

    def assertWindowsLineEnds(self, home):
        """Each text file of the layout under home ends its lines with CR LF, as Notepad needs."""
        for member in LAYOUT:
            if member.endswith((".txt", ".xml")):
                with open(os.path.join(home, member), "rb") as file:
                    text = file.read()
                self.assertGreater(text.count(b"\r\n"), 0, member)
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "%s has Windows line ends" % member)

    def test_installer_installs_per_user_and_uninstalls(self):
        installer = os.path.join(BUILD, PACKAGE + "-setup.exe")
        user = os.path.join(WINE_PREFIX, "drive_c", "users", os.environ.get("USER", "root"))
        home = os.path.join(user, "AppData", "Local", "Programs", "takecaller")
        self.addCleanup(shutil.rmtree, home, True)
        shortcut = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                                "takecaller.lnk")
        # The configuration as shipped goes with the rest; an edited one stays, alone.
        for edited in (False, True):
            with self.subTest(edited=edited):
                self.assertEqual(wine(installer, "/S").returncode, 0)
                wait_until(lambda: os.path.exists(os.path.join(home, "uninstall.exe")), WAIT,
                           what="the installation")
                self.assertTrue(os.path.exists(shortcut))
                for member in LAYOUT:
                    self.assertTrue(os.path.isfile(os.path.join(home, member)), member)
                self.assertWindowsLineEnds(home)
                if edited:
                    self.assertRunsAndSends(os.path.join(home, "takecaller.exe"))
                with open(os.path.join(home, "data", "configuration.xml"), "rb") as file:
                    in_use = file.read()

                self.assertEqual(wine(os.path.join(home, "uninstall.exe"), "/S").returncode, 0)
                # The uninstaller runs a copy of itself and returns at once.
                wait_until(lambda: not os.path.exists(os.path.join(home, "uninstall.exe")), WAIT,
                           what="the uninstallation")
                self.assertFalse(os.path.exists(shortcut))
                self.assertIsNone(registry_value("InstallLocation"))
                if edited:
                    self.assertEqual(installed_files(home), ["data/configuration.xml"])
                    with open(os.path.join(home, "data", "configuration.xml"), "rb") as file:
                        self.assertEqual(file.read(), in_use)
                    shutil.rmtree(home)
                else:
                    wait_until(lambda: not os.path.exists(home), WAIT, what="the folder to go")


def installed_files(home):
    """The files left under home, relative to it, sorted."""
    return sorted(os.path.relpath(os.path.join(folder, name), home).replace(os.sep, "/")
                  for folder, _, names in os.walk(home) for name in names)


UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\takecaller"


def registry_value(name):
    """A value of the uninstall entry as reg prints it (for a DWORD, its hex), or None."""
    result = wine("reg", "query", UNINSTALL_KEY, "/v", name)
    for line in result.stdout.decode("latin-1").splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == name:
            return " ".join(parts[2:])
    return None


def unix_path(windows_path):
    """C:\\a\\b in the Wine prefix."""
    drive, rest = windows_path.split(":", 1)
    assert drive.upper() == "C"
    return os.path.join(WINE_PREFIX, "drive_c", *rest.strip("\\").split("\\"))


class Installer(WineProgramTestCase):
    """Where a reinstall goes, and what the installer and the uninstaller do while the program runs."""

    def install(self, folder):
        """Installs silently into the Windows folder given; returns its path here."""
        installer = os.path.join(BUILD, PACKAGE + "-setup.exe")
        self.assertEqual(wine(installer, "/S", "/D=" + folder).returncode, 0)
        home = unix_path(folder)
        self.addCleanup(self.uninstall, home)
        wait_until(lambda: os.path.exists(os.path.join(home, "uninstall.exe")), WAIT, what="the installation")
        return home

    def uninstall(self, home):
        uninstaller = os.path.join(home, "uninstall.exe")
        if os.path.exists(uninstaller):
            wine(uninstaller, "/S")
            # It runs a copy of itself and returns at once.
            wait_until(lambda: not os.path.exists(uninstaller), WAIT, what="the uninstallation")
        # What it keeps (an edited configuration), and what an uninstaller run in place leaves.
        shutil.rmtree(home, ignore_errors=True)

    def test_an_uninstall_keeps_an_edited_configuration_and_says_so(self):
        home = self.install(r"C:\Tools\edited")
        edited = configuration("127.0.0.1", 23001)
        with open(os.path.join(home, "data", "configuration.xml"), "w") as file:
            file.write(edited)
        # Interactively, in place (_?=), so that its message is seen in Wine's trace.
        uninstaller = os.path.join(home, "uninstall.exe")
        asked = subprocess.Popen([*EMULATOR, uninstaller, r"_?=C:\Tools\edited"], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 env=dict(os.environ, WINEDEBUG="-all,trace+msgbox"))
        self.addCleanup(asked.stderr.close)
        self.addCleanup(stop_process, asked)
        display = self.xvfb.display

        def press_enter_on(window):
            # A click makes it the active window, for the key.
            position = window.translate_coords(display.screen().root, 0, 0)
            self.xvfb.xdotool("mousemove", 10 - position.x, 10 - position.y, "click", 1, "key", "Return")

        def viewable(title_ends):
            return [window for window, title, shown in top_level_windows(display, "uninstall.exe")
                    if shown and title.endswith(title_ends)]
        # The confirmation page (Uninstall is its default button), the message (titled as the
        # uninstaller, without a page's name), the last page (Close).
        press_enter_on(wait_until(lambda: viewable("Uninstall: Confirmation"), WAIT, what="the uninstaller")[0])
        press_enter_on(wait_until(lambda: viewable(" Uninstall"), WAIT, what="the message")[0])
        wait_until(lambda: not viewable(" Uninstall"), WAIT, what="the message to close")
        press_enter_on(wait_until(lambda: viewable("Uninstall: Completed"), WAIT, what="the last page")[0])
        self.assertEqual(asked.wait(timeout=WAIT), 0)
        # Wine's trace doubles each backslash of the text.
        self.assertIn(r"takecaller is uninstalled. Your edited configuration was kept:\r\n"
                      r"C:\\Tools\\edited\\data\\configuration.xml\r\n",
                      asked.stderr.read().decode("latin-1"))
        # (Run in place, it cannot remove itself.)
        self.assertEqual([name for name in installed_files(home) if name != "uninstall.exe"],
                         ["data/configuration.xml"])
        with open(os.path.join(home, "data", "configuration.xml")) as file:
            self.assertEqual(file.read(), edited)
        self.assertIsNone(registry_value("InstallLocation"))

    def test_a_reinstall_goes_where_the_last_install_went(self):
        home = self.install(r"C:\Tools\takecaller")
        edited = configuration("127.0.0.1", 9000)
        with open(os.path.join(home, "data", "configuration.xml"), "w") as file:
            file.write(edited)
        self.assertEqual(registry_value("InstallLocation"), r"C:\Tools\takecaller")
        # The installed files' size in KiB, within a rounding of each file's.
        size = sum(os.path.getsize(os.path.join(home, member)) for member in LAYOUT)
        estimated = int(registry_value("EstimatedSize"), 16)
        self.assertLessEqual(abs(estimated - size / 1024), len(LAYOUT))

        installer = os.path.join(BUILD, PACKAGE + "-setup.exe")
        self.assertEqual(wine(installer, "/S").returncode, 0)
        self.assertEqual(registry_value("InstallLocation"), r"C:\Tools\takecaller")
        default = unix_path(r"C:\users\%s\AppData\Local\Programs\takecaller" % os.environ.get("USER", "root"))
        self.assertFalse(os.path.exists(default), "no second copy in the default folder")
        with open(os.path.join(home, "data", "configuration.xml")) as file:
            self.assertEqual(file.read(), edited, "the edited configuration is the one in use")

    def test_nothing_changes_while_the_program_runs_from_the_folder(self):
        home = self.install(r"C:\Tools\running")
        readme = os.path.join(home, "README.txt")
        with open(readme, "w") as file:
            file.write("marker: an install would overwrite this\r\n")
        program = Program(self.xvfb, executable=os.path.join(home, "takecaller.exe"))
        self.addCleanup(program.close)
        program.wait_viewable(timeout=WAIT)

        installer = os.path.join(BUILD, PACKAGE + "-setup.exe")
        self.assertEqual(wine(installer, "/S", r"/D=C:\Tools\running").returncode, 2, "the install refused")
        # In place (_?=), so that its status is the caller's to see.
        uninstaller = os.path.join(home, "uninstall.exe")
        self.assertEqual(wine(uninstaller, "/S", r"_?=C:\Tools\running").returncode, 2, "the uninstall refused")
        with open(readme) as file:
            self.assertIn("marker", file.read())
        for member in LAYOUT:
            self.assertTrue(os.path.isfile(os.path.join(home, member)), member)
        self.assertEqual(registry_value("InstallLocation"), r"C:\Tools\running")

        # Interactively, the user is asked to close it; Cancel leaves all as it was.
        asked = subprocess.Popen([*EMULATOR, uninstaller, r"_?=C:\Tools\running"], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 env=dict(os.environ, WINEDEBUG="-all,trace+msgbox"))
        self.addCleanup(stop_process, asked)
        display = self.xvfb.display
        box = wait_until(lambda: [window for window, title, viewable in top_level_windows(display, "uninstall.exe")
                                  if viewable and window.get_geometry().height < 200], WAIT, what="the question")[0]
        # A click makes it the active window, for the key.
        position = box.translate_coords(display.screen().root, 0, 0)
        self.xvfb.xdotool("mousemove", 20 - position.x, 20 - position.y, "click", 1, "key", "Escape")
        self.assertEqual(asked.wait(timeout=WAIT), 2)
        # Wine's trace doubles each backslash of the text.
        self.assertIn(r"takecaller is running from C:\\Tools\\running.\r\n\r\nClose it, then choose Retry.",
                      asked.stderr.read().decode("latin-1"))
        self.assertTrue(os.path.isfile(os.path.join(home, "takecaller.exe")))
        self.assertEqual(registry_value("InstallLocation"), r"C:\Tools\running")

        program.key("Escape")
        self.assertEqual(program.wait_exit(timeout=WAIT), 0)
        self.assertEqual(wine(installer, "/S", r"/D=C:\Tools\running").returncode, 0, "once closed, it installs")
        with open(readme) as file:
            self.assertNotIn("marker", file.read())

if __name__ == "__main__":
    unittest.main()
