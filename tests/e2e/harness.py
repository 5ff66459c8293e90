"""Drives the real takecaller executable under Xvfb, as a user would.

Every wait here is bounded and every process started is stopped by its PID.
"""
import atexit
import gzip
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
import unittest

from PIL import Image, PcfFontFile
from Xlib import X, display, error, protocol

EXECUTABLE = os.environ.get("TAKECALLER", "")
CLICKER = os.environ.get("CLICKER", "")
SOURCE = os.environ.get("TAKECALLER_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
SHIPPED_CONFIGURATION = os.path.join(SOURCE, "data", "configuration.xml")
# The font the window's text is drawn in, as its Debian package (xfonts-base) ships it: the
# expected pictures come from it, not from the program's own copy of its glyphs.
FONT = "/usr/share/fonts/X11/misc/8x13-ISO8859-1.pcf.gz"
ICON_SIZES = tuple(int(size) for size in os.environ.get("TAKECALLER_ICON_SIZES", "").split(",") if size)
WINDOW_ICON_SIZES = tuple(int(size) for size in os.environ.get("TAKECALLER_WINDOW_ICON_SIZES", "").split(",")
                          if size)


def read_datagram(name):
    with open(os.path.join(SOURCE, "tests", "fixtures", "datagrams", name), "rb") as file:
        return file.read()


# The two datagrams of a press, and the configuration status lines.
START = read_datagram("start.bin")
STOP = read_datagram("stop.bin")
# A build for another processor runs through its emulator (qemu-user), and
# every wait is stretched by one factor for it.
EMULATOR = os.environ.get("TAKECALLER_EMULATOR", "").split()
WAIT_SCALE = float(os.environ.get("TAKECALLER_WAIT_SCALE", "1"))
LOADED = "config configuration.xml loaded\n"
# The programs' lock files (one running program per configuration) go to a runtime folder of this
# test run's own, removed with it.
os.environ["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="takecaller-runtime-")
atexit.register(shutil.rmtree, os.environ["XDG_RUNTIME_DIR"], True)
NOT_LOADED = "config configuration.xml NOT loaded\n"


def wait_until(condition, timeout, interval=0.02, what="condition"):
    """Polls condition() until it returns something true; fails after timeout seconds (stretched
    for an emulated build)."""
    timeout *= WAIT_SCALE
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def stop_process(process, grace=3.0):
    """Ends a process we started, by its PID: politely first, then by force."""
    if process.poll() is not None:
        return
    os.kill(process.pid, signal.SIGTERM)
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        os.kill(process.pid, signal.SIGKILL)
        process.wait(timeout=grace)


def context_switches(pid, threads=None):
    """Context switches so far, voluntary and not, summed over the process's threads (all, or the
    thread IDs given): how often any of them has woken."""
    total = 0
    for task in threads or os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as file:
                total += sum(int(line.split()[1]) for line in file if "ctxt_switches:" in line)
        except FileNotFoundError:  # a thread that ended meanwhile
            continue
    return total


def framed_windows(xdisplay):
    """The windows inside a reparenting window manager's frames (two levels down, as KWin nests
    them)."""
    inner = []
    for frame in xdisplay.screen().root.query_tree().children:
        try:
            for child in frame.query_tree().children:
                inner.append(child)
                inner.extend(child.query_tree().children)
        except Exception:  # the frame went away meanwhile
            continue
    return inner


def find_window(xdisplay, pid, framed=False):
    """The top-level window of the process pid (by _NET_WM_PID), the viewable one where there are
    several (Wine makes hidden helper windows beside it), or None. framed: under a window manager
    that puts windows in frames of its own."""
    pid_atom = xdisplay.intern_atom("_NET_WM_PID")
    found = None
    candidates = framed_windows(xdisplay) if framed else xdisplay.screen().root.query_tree().children
    for child in candidates:
        try:
            value = child.get_full_property(pid_atom, X.AnyPropertyType)
            if value is None or not value.value or value.value[0] != pid:
                continue
            if child.get_attributes().map_state == X.IsViewable:
                return child
        except Exception:  # the window went away meanwhile
            continue
        found = found or child
    return found


class Xvfb:
    """A private X server on a free display number of the test's own namespace."""
    # Set where a window manager runs on it that puts each window in a frame of its own.
    framed = False

    def __init__(self, width=1280, height=1024, extra=()):
        number, reason = self.start_server(width, height, extra)
        if not number:
            raise RuntimeError("Xvfb did not start: %s" % reason)
        self.name = ":" + number
        self.display = display.Display(self.name)

    def start_server(self, width, height, extra):
        """Starts one Xvfb; returns (display number, "") or ("", why it did not start)."""
        read_end, write_end = os.pipe()
        log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             # No lock files in the shared /tmp: the test's namespace has a
             # socket folder of its own, so any display number is free there.
             "-nolisten", "tcp", "-nolock", "-br", "-noreset", *extra],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if not select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if number.strip():
            log.close()
            return number.decode().strip(), ""
        stop_process(self.process)
        log.seek(0)
        reason = log.read().decode(errors="replace").strip().splitlines()
        log.close()
        return "", "exit %s, %s" % (self.process.returncode, reason[-3:] if reason else "nothing said")

    def stop(self):
        try:
            self.display.close()
        finally:
            stop_process(self.process)

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=dict(os.environ, DISPLAY=self.name),
                       check=True, timeout=10)


def prepare_wine(prefix, display_name):
    """Makes a fresh Wine prefix at prefix with wineboot, on the X display given, and sets the
    environment that every wine command after it reads. Wine keeps its server's socket under
    /tmp/.wine-UID: a private one is mounted there, so call this inside the test's namespaces."""
    server_folder = "/tmp/.wine-%d" % os.getuid()
    os.makedirs(server_folder, mode=0o700, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=700", "takecaller-wine", server_folder], check=True)
    os.environ.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win64", DISPLAY=display_name,
                      # No prompts to install Mono or Gecko, which the program never needs.
                      WINEDLLOVERRIDES="mscoree,mshtml=")
    shutil.rmtree(prefix, ignore_errors=True)
    subprocess.run(["wineboot", "-i"], check=True, timeout=300, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop_wine():
    subprocess.run(["wineserver", "-k"], check=False, timeout=60)


class Receiver:
    """A UDP socket on 127.0.0.1 (or the address given) standing in for the recorders."""

    def __init__(self, port=0, address="127.0.0.1"):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        # A deep queue for bursts; past the system's cap only where allowed.
        try:
            self.socket.setsockopt(socket.SOL_SOCKET, getattr(socket, "SO_RCVBUFFORCE", 33), 16 * 1024 * 1024)
        except OSError:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16 * 1024 * 1024)
        self.socket.bind((address, port))
        self.port = self.socket.getsockname()[1]

    def receive(self, timeout=2.0):
        """The next datagram, or None after timeout seconds (stretched for an emulated build)."""
        self.socket.settimeout(timeout * WAIT_SCALE)
        try:
            return self.socket.recv(65536)
        except socket.timeout:
            return None

    def close(self):
        self.socket.close()


def unused_port():
    """A port on 127.0.0.1 that nothing listens on right now: bound, then let go."""
    probe = Receiver()
    port = probe.port
    probe.close()
    return port


def private_file(test, path, text):
    """Puts a file of the test's own over path (a bind mount: call it inside the test's mount
    namespace), for this test alone; returns a function that rewrites it in place (the mount
    follows the file, not its name)."""
    handle, own = tempfile.mkstemp(prefix="takecaller-etc-")
    os.close(handle)

    def write(content):
        with open(own, "w") as file:
            file.write(content)
    write(text)
    subprocess.run(["mount", "--bind", own, path], check=True, timeout=10)
    test.addCleanup(os.remove, own)
    test.addCleanup(subprocess.run, ["umount", path], check=False, timeout=10)
    return write


# Every real hosts file names the machine itself: without it, some programs (Wine) ask the name
# server for that name at start.
BASE_HOSTS = "127.0.0.1 localhost\n127.0.1.1 %s\n" % socket.gethostname()
SILENT_NAME_SERVER = "127.0.0.53"


def silent_name_server(test, write_resolver, options=""):
    """A name server on SILENT_NAME_SERVER that reads every query and answers none, made the
    resolver's only one (write_resolver rewrites the test's private /etc/resolv.conf)."""
    server = Receiver(53, SILENT_NAME_SERVER)
    test.addCleanup(server.close)
    write_resolver("nameserver %s\n%s" % (SILENT_NAME_SERVER, options))


class RotatingNameServer:
    """A name server on SILENT_NAME_SERVER that answers each query for name with all of addresses,
    the list turned by one place at every query, as a round-robin server does; any other name it
    answers as unknown. Serves on a thread of its own until closed."""

    def __init__(self, name, addresses):
        self.name = name.lower()
        self.addresses = list(addresses)
        self.queries = 0
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind((SILENT_NAME_SERVER, 53))
        self.socket.settimeout(0.1)
        self.serving = True
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while self.serving:
            try:
                query, peer = self.socket.recvfrom(512)
            except socket.timeout:
                continue
            except OSError:
                return
            reply = self.reply(query)
            if reply:
                self.socket.sendto(reply, peer)

    def reply(self, query):
        """The answer to one query (RFC 1035's format), or None for what is not one."""
        labels, end = [], 12
        while end < len(query) and query[end] != 0:
            labels.append(query[end + 1:end + 1 + query[end]])
            end += 1 + query[end]
        if len(query) < end + 5:
            return None
        identifier = struct.unpack(">H", query[:2])[0]
        record_type = struct.unpack(">H", query[end + 1:end + 3])[0]
        known = b".".join(labels).decode("ascii", "replace").lower() == self.name
        records = []
        if known and record_type == 1:  # A
            turn = self.queries % len(self.addresses)
            self.queries += 1
            for address in self.addresses[turn:] + self.addresses[:turn]:
                # The name by a pointer to the question's, class IN, a time to live of 0.
                records.append(b"\xc0\x0c" + struct.pack(">HHIH", 1, 1, 0, 4) + socket.inet_aton(address))
        flags = 0x8580 | (0 if known else 3)  # an authoritative answer; NXDOMAIN for another name
        return (struct.pack(">HHHHHH", identifier, flags, 1, len(records), 0, 0) + query[12:end + 5] +
                b"".join(records))

    def close(self):
        self.serving = False
        self.thread.join(5)
        self.socket.close()


def rotating_name_server(test, write_resolver, name, addresses):
    """A RotatingNameServer made the resolver's only one, for this test alone."""
    server = RotatingNameServer(name, addresses)
    test.addCleanup(server.close)
    write_resolver("nameserver %s\n" % SILENT_NAME_SERVER)
    return server


def configuration(host, port):
    return '<takecaller><ip value="%s"/><port value="%s"/></takecaller>\n' % (host, port)


class Program:
    """A copy of the executable in a folder of its own, with the data folder given."""

    def __init__(self, xvfb, configuration_text=None, shipped=False, prefix=(), environment=None, prepare=None,
                 executable=None, binary=None, folder_name="takecaller", launcher=None):
        """A copy of the built program (binary, by default the Linux build) in a folder named
        folder_name, with a data folder made from the arguments; or, given executable, that
        file run where it stands with the data folder it has. prefix runs it (strace, say);
        launcher, when given, starts it in place of the build's emulator (wineconsole, say)."""
        self.xvfb = xvfb
        self.top = tempfile.mkdtemp(prefix="takecaller-e2e-")
        self.folder = os.path.join(self.top, folder_name)
        os.mkdir(self.folder)
        binary = binary or EXECUTABLE
        self.executable = executable or os.path.join(self.folder, os.path.basename(binary))
        if executable is None:
            shutil.copy2(binary, self.executable)
            target = os.path.join(self.folder, "data", "configuration.xml")
            os.mkdir(os.path.dirname(target))
            if shipped:
                shutil.copy(SHIPPED_CONFIGURATION, target)
            elif configuration_text is not None:
                mode = "wb" if isinstance(configuration_text, bytes) else "w"
                with open(target, mode) as file:
                    file.write(configuration_text)
            if prepare is not None:
                prepare(target)
        self.stdout_path = os.path.join(self.folder, "stdout.txt")
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        env = dict(os.environ, DISPLAY=xvfb.name) if environment is None else environment
        # Started from elsewhere: the data folder must be found beside the executable.
        self.working_directory = tempfile.mkdtemp(prefix="takecaller-cwd-")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            launch = EMULATOR if launcher is None else launcher
            self.process = subprocess.Popen([*prefix, *launch, self.executable], cwd=self.working_directory,
                                            env=env, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        self.window = None

    def stdout(self):
        with open(self.stdout_path, "rb") as file:
            return file.read().decode("latin-1")

    def stderr(self):
        with open(self.stderr_path, "rb") as file:
            return file.read().decode("latin-1")

    def wait_exit(self, timeout=5.0):
        return self.process.wait(timeout=timeout * WAIT_SCALE)

    def close(self):
        stop_process(self.process)
        shutil.rmtree(self.top, ignore_errors=True)
        shutil.rmtree(self.working_directory, ignore_errors=True)

    # --- the window -------------------------------------------------------
    def find_window(self):
        return find_window(self.xvfb.display, self.process.pid, self.xvfb.framed)

    def wait_viewable(self, timeout=10.0):
        """Waits for the window to be mapped; returns its geometry at that moment."""
        def viewable():
            if self.process.poll() is not None:
                raise AssertionError("program exited with %s; stderr: %s" % (self.process.returncode,
                                                                              self.stderr()))
            window = self.find_window()
            if window is None:
                return None
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    return None
                geometry = window.get_geometry()
            except (error.BadWindow, error.BadDrawable):
                # Gone since it was found: a first window GLFW may make and drop (no
                # context of the version asked for), before the one that stays.
                return None
            return window, (geometry.width, geometry.height)
        self.window, size = wait_until(viewable, timeout, what="the window to be viewable")
        return size

    def origin(self):
        root = self.xvfb.display.screen().root
        position = self.window.translate_coords(root, 0, 0)
        return -position.x, -position.y

    def screenshot(self, width=200, height=200):
        raw = self.window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (width, height), raw.data, "raw", "BGRX")

    def wait_picture(self, condition, timeout=5.0, what="the expected picture"):
        """Polls screenshots until condition(image) holds; returns that image."""
        def matching():
            image = self.screenshot()
            return image if condition(image) else None
        return wait_until(matching, timeout, interval=0.03, what=what)

    # --- input --------------------------------------------------------------
    def point_at(self, x=100, y=100):
        left, top = self.origin()
        # Not "--sync": it waits forever when the pointer is already there.
        self.xvfb.xdotool("mousemove", left + x, top + y)
        root = self.xvfb.display.screen().root

        def arrived():
            pointer = root.query_pointer()
            return (pointer.root_x, pointer.root_y) == (left + x, top + y)
        wait_until(arrived, 5, what="the pointer to arrive")

    def click(self, button=1, x=100, y=100):
        self.point_at(x, y)
        self.xvfb.xdotool("click", button)

    def key(self, name):
        # Without a window manager, keys go to the window under the pointer.
        self.point_at()
        self.xvfb.xdotool("key", name)

    def burst(self, count):
        """count clicks as fast as libxdo makes them, in one process."""
        self.point_at()
        subprocess.run([*EMULATOR, CLICKER, "burst", str(self.window.id), str(count)],
                       env=dict(os.environ, DISPLAY=self.xvfb.name), check=True, timeout=60)

    def icons(self):
        """The window's _NET_WM_ICON: (width, height, ARGB pixels row by row) for each size."""
        d = self.xvfb.display
        value = self.window.get_full_property(d.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        data = list(value.value) if value is not None else []
        icons = []
        while len(data) >= 2:
            width, height = data[0], data[1]
            icons.append((width, height, data[2:2 + width * height]))
            data = data[2 + width * height:]
        return icons

    def request_close(self):
        d = self.xvfb.display
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self.window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event, event_mask=X.NoEventMask)
        d.sync()


class ProgramTestCase(unittest.TestCase):
    """Tests that start the program under one Xvfb of the test class's own."""

    @classmethod
    def setUpClass(cls):
        cls.xvfb = Xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.stop()

    def start(self, **arguments):
        program = Program(self.xvfb, **arguments)
        self.addCleanup(program.close)
        return program

    def assertPress(self, program, recorder, button, datagram, wait=5.0, receive=2.0):
        """A click of the button: the datagram arrives within receive seconds, and the disk follows
        within wait."""
        program.click(button)
        self.assertEqual(recorder.receive(timeout=receive), datagram, "button %s" % button)
        drawn = disk_drawn if datagram == START else disk_absent
        program.wait_picture(drawn, timeout=wait, what="the disk to follow button %s" % button)

    def receiver(self, port=0, address="127.0.0.1"):
        receiver = Receiver(port, address)
        self.addCleanup(receiver.close)
        return receiver


# --- the picture ------------------------------------------------------------
FONT_GLYPHS = None


def font_glyph_pixels(code):
    """The lit pixels of a character in the font file, relative to its origin on the baseline."""
    global FONT_GLYPHS
    if FONT_GLYPHS is None:
        with gzip.open(FONT) as file:
            FONT_GLYPHS = PcfFontFile.PcfFontFile(file).glyph
    glyph = FONT_GLYPHS[code] if code < len(FONT_GLYPHS) else None
    if glyph is None:
        return set()
    _advance, (left, top, _right, _bottom), _source, image = glyph
    width, height = image.size
    return {(left + x, top + y) for y in range(height) for x in range(width) if image.getpixel((x, y))}


def text_pixels(text, x=10, y=25):
    """(lit, cells): the pixels the text lights, and all pixels of its 8 x 14 cells. Each line's
    baseline is the anchor's y (lines 13.6 pixels apart, truncated), the cell's top row 11 above;
    characters advance 8 pixels, tabs go to the next multiple of 8 characters."""
    lit, cells = set(), set()
    column = line = 0
    for code in text.encode("latin-1"):
        if code == 10:
            column, line = 0, line + 1
        elif code == 9:
            column = (column // 8 + 1) * 8
        elif 32 <= code <= 127:
            left = x + column * 8
            baseline = int(y + line * 13.6)
            cells.update((left + c, baseline - 11 + r) for r in range(14) for c in range(8))
            lit.update((left + dx, baseline + dy) for dx, dy in font_glyph_pixels(code))
            column += 1
    return lit, cells


def near_ring(pixel, slack=3):
    distance = ((pixel[0] - 100) ** 2 + (pixel[1] - 100) ** 2) ** 0.5
    return abs(distance - 90) <= slack


def text_mismatches(image, text, cut_at_edge=False):
    """Pixels of the text cells that differ from the expected glyphs (ring crossings excepted).
    A cell pixel beyond the image's edge counts as a mismatch too, unless cut_at_edge says the
    text is meant to run past it."""
    lit, cells = text_pixels(text)
    width, height = image.size
    wrong = []
    for pixel in sorted(cells):
        if not (0 <= pixel[0] < width and 0 <= pixel[1] < height):
            if not cut_at_edge:
                wrong.append((pixel, None, "beyond the edge"))
            continue
        if near_ring(pixel):
            continue
        value = image.getpixel(pixel)
        if pixel in lit:
            if min(value) < 250:
                wrong.append((pixel, value, "lit"))
        elif max(value) > 5 and not is_red(value):
            wrong.append((pixel, value, "dark"))
    return wrong


def is_red(value):
    return value[0] > 200 and value[1] < 60 and value[2] < 60


def is_black(value):
    return max(value) < 20


def disk_drawn(image):
    """True when the red disk fills the ring (sampled away from ring and text)."""
    points = [(100, 100), (100, 160), (40, 100), (160, 100), (60, 140), (140, 140), (150, 60)]
    return all(is_red(image.getpixel(p)) for p in points)


def disk_absent(image):
    points = [(100, 100), (100, 160), (40, 100), (160, 100), (60, 140), (140, 140), (150, 60)]
    return all(is_black(image.getpixel(p)) for p in points)


def ring_drawn(image):
    """The one-pixel ring: light (multisampling makes it grey) all the way round."""
    import math
    for step in range(0, 360, 10):
        angle = math.radians(step)
        cx, cy = 100 + 90 * math.cos(angle), 100 + 90 * math.sin(angle)
        brightest = 0
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                px, py = int(round(cx)) + dx, int(round(cy)) + dy
                if 0 <= px < 200 and 0 <= py < 200:
                    value = image.getpixel((px, py))
                    if not is_red(value):
                        brightest = max(brightest, min(value))
        if brightest < 100:
            return False
    # Inside and outside the ring stay dark or red, never grey.
    return not any(min(image.getpixel(p)) > 100 for p in [(100, 190 - 5), (100, 190 + 5), (3, 3), (197, 197)])


def shows_exactly(image, text):
    """The text and nothing more: the cells of the line after it are dark too, so a status line
    that should not be there is seen."""
    return not text_mismatches(image, text + " " * 23 if text.endswith("\n") else text)


def first_frame(image, text):
    return ring_drawn(image) and disk_absent(image) and shows_exactly(image, text)
