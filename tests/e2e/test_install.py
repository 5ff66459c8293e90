"""Installing: the layout of `cmake --install`, and the Debian package, extracted and run."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image

from harness import (ICON_SIZES, LOADED, SHIPPED_CONFIGURATION, SOURCE, START, STOP, Program, Receiver, Xvfb,
                     configuration, disk_drawn)
from log_texts import line_texts

BUILD = os.environ.get("TAKECALLER_BUILD", "")
VERSION = os.environ.get("TAKECALLER_VERSION", "")
# A user's edit of the configuration.
EDITED = configuration("192.0.2.10", 23001)


def run(*command, **arguments):
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=120, **arguments)


def read(path, mode="r"):
    with open(path, mode) as file:
        return file.read()


class Install(unittest.TestCase):
    def temporary_folder(self):
        folder = tempfile.mkdtemp(prefix="takecaller-install-")
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def assertDesktopFiles(self, root):
        """The files for desktops: entry, icons, manual page."""
        entry = os.path.join(root, "share", "applications", "takecaller.desktop")
        run("desktop-file-validate", entry)
        self.assertIn("StartupWMClass=takecaller\n", read(entry))
        for size in ICON_SIZES:
            with Image.open(os.path.join(root, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps",
                                         "takecaller.png")) as icon:
                self.assertEqual(icon.size, (size, size))
                self.assertEqual(icon.format, "PNG")
        manual = run("man", "-l", "-P", "cat", os.path.join(root, "share", "man", "man1", "takecaller.1.gz"),
                     env=dict(os.environ, MANWIDTH="80")).stdout
        for section in ("NAME", "SYNOPSIS", "CONFIGURATION", "STATUS LINES", "EXIT STATUS"):
            self.assertIn(section, manual)
        documents = os.path.join(root, "share", "doc", "takecaller")
        self.assertTrue(read(os.path.join(documents, "copyright")).startswith("Format: "))
        self.assertIn("License: Expat", read(os.path.join(documents, "copyright")))
        self.assertTrue(read(os.path.join(documents, "changelog.gz"), "rb").startswith(b"\x1f\x8b"))

    def test_cmake_install_layout(self):
        prefix = self.temporary_folder()
        run("cmake", "--install", BUILD, "--prefix", prefix)
        self.assertEqual(os.readlink(os.path.join(prefix, "bin", "takecaller")), "../lib/takecaller/takecaller")
        executable = os.path.join(prefix, "lib", "takecaller", "takecaller")
        self.assertTrue(os.access(executable, os.X_OK))
        installed = os.path.join(prefix, "lib", "takecaller", "data", "configuration.xml")
        self.assertEqual(read(installed), read(SHIPPED_CONFIGURATION))
        self.assertDesktopFiles(prefix)
        # Installed again (an update), over the user's edit: the edit stays.
        with open(installed, "w") as file:
            file.write(EDITED)
        said = run("cmake", "--install", BUILD, "--prefix", prefix).stdout
        self.assertEqual(read(installed), EDITED)
        self.assertIn("Keeping: %s" % installed, said)

    def test_a_rebuild_keeps_an_edited_configuration(self):
        # A build tree of its own, from a copy of the sources (whose shipped file is touched).
        sources = os.path.join(self.temporary_folder(), "takecaller")
        shutil.copytree(SOURCE, sources, symlinks=True,
                        ignore=lambda folder, names: [name for name in names if os.path.samefile(folder, SOURCE)
                                                      and name.startswith(("build", ".git"))])
        build = os.path.join(sources, "build-test")
        run("cmake", "-S", sources, "-B", build, "-G", "Ninja", "-DTAKECALLER_TESTS=OFF", "-DTAKECALLER_BENCH=OFF")
        beside = os.path.join(build, "data", "configuration.xml")

        def build_all():
            subprocess.run(["cmake", "--build", build], check=True, capture_output=True, timeout=600)
        build_all()
        self.assertEqual(read(beside), read(SHIPPED_CONFIGURATION))
        with open(beside, "w") as file:
            file.write(EDITED)
        # The shipped file changes (a pull, an edit): the user's stays as it is.
        shipped = os.path.join(sources, "data", "configuration.xml")
        later = max(os.stat(beside).st_mtime, time.time()) + 2
        os.utime(shipped, (later, later))
        build_all()
        self.assertEqual(read(beside), EDITED)
        # Removed, the shipped one comes back.
        os.remove(beside)
        build_all()
        self.assertEqual(read(beside), read(SHIPPED_CONFIGURATION))

    def test_the_code_is_built_with_control_flow_protection(self):
        # Each object file of the program's own code carries the processor's marks: indirect
        # branch tracking and shadow stack on x86-64, branch target identification and pointer
        # authentication on arm64. (The linked program may still lack them: see README.)
        marks = {"X86-64": "x86 feature: IBT, SHSTK", "AArch64": "AArch64 feature: BTI, PAC"}
        with open(os.path.join(BUILD, "compile_commands.json")) as file:
            compiled = [os.path.join(entry["directory"], re.search(r"\s-o\s+(\S+)", entry["command"]).group(1))
                        for entry in json.load(file)]
        targets = ("app", "app_configuration", "framework_core", "framework_window", "osc", "takecaller")
        objects = [path for path in compiled
                   if os.path.relpath(path, BUILD).split(os.sep)[:2] in (["CMakeFiles", target + ".dir"]
                                                                        for target in targets)]
        self.assertGreater(len(objects), 10)
        machine = re.search(r"Machine:\s+(.*)", run("readelf", "-h", objects[0]).stdout).group(1)
        mark = next((mark for name, mark in marks.items() if name in machine), None)
        if mark is None:
            self.skipTest("no control-flow marks known for %s" % machine)
        unmarked = [os.path.relpath(path, BUILD) for path in objects if mark not in run("readelf", "-n", path).stdout]
        self.assertEqual(unmarked, [])

    def test_debian_package_extracted_and_run(self):
        work = self.temporary_folder()
        run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", work)
        packages = [name for name in os.listdir(work) if name.startswith("takecaller_%s_" % VERSION)
                    and name.endswith(".deb")]
        self.assertEqual(len(packages), 1, os.listdir(work))
        package = os.path.join(work, packages[0])
        architecture = run("dpkg-deb", "-f", package, "Architecture").stdout.strip()
        self.assertEqual(packages[0], "takecaller_%s_%s.deb" % (VERSION, architecture))

        # Debian's own checks: no error or warning, hardened build flags.
        lintian = subprocess.run(["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0", package],
                                 capture_output=True, text=True, timeout=300)
        self.assertEqual(lintian.returncode, 0, lintian.stdout + lintian.stderr)
        self.assertEqual([line for line in lintian.stdout.splitlines() if line[:2] in ("E:", "W:")], [])

        control = os.path.join(work, "control")
        run("dpkg-deb", "-e", package, control)
        self.assertEqual(read(os.path.join(control, "conffiles")).split(), ["/etc/takecaller/configuration.xml"])
        depends = run("dpkg-deb", "-f", package, "Depends").stdout
        for library in ("libc6", "libx11-6", "libglew", "libtinyxml2.6.2", "libgl1", "libstdc++6"):
            self.assertIn(library, depends)
        # GLFW is built in, patched (Debian's aborts after a window manager has ended).
        self.assertNotIn("libglfw", depends)

        root = os.path.join(work, "root")
        run("dpkg-deb", "-x", package, root)
        data = os.path.join(root, "usr", "lib", "takecaller", "data", "configuration.xml")
        self.assertEqual(os.readlink(data), "/etc/takecaller/configuration.xml")
        self.assertEqual(read(os.path.join(root, "etc", "takecaller", "configuration.xml")),
                         read(SHIPPED_CONFIGURATION))
        binary = os.path.join(root, "usr", "lib", "takecaller", "takecaller")
        # Debian's shared oscpack where its integer types fit the target, else built in.
        needed = run("readelf", "-d", binary).stdout
        self.assertEqual("liboscpack" in depends, "liboscpack.so" in needed)
        hardening = subprocess.run(["hardening-check", "--nocfprotection", binary],
                                   capture_output=True, text=True, timeout=60)
        self.assertEqual(hardening.returncode, 0, hardening.stdout + hardening.stderr)
        for feature in ("Position Independent Executable", "Stack protected", "Fortify Source functions",
                        "Read-only relocations", "Immediate binding"):
            self.assertRegex(hardening.stdout, r"%s: yes" % feature)
        launcher = os.path.join(root, "usr", "bin", "takecaller")
        self.assertEqual(os.readlink(launcher), "../lib/takecaller/takecaller")
        self.assertDesktopFiles(os.path.join(root, "usr"))

        # In the extracted copy only: a test configuration in place of the link.
        recorder = Receiver()
        self.addCleanup(recorder.close)
        os.remove(data)
        with open(data, "w") as file:
            file.write(configuration("127.0.0.1", recorder.port))
        xvfb = Xvfb()
        self.addCleanup(xvfb.stop)
        program = Program(xvfb, executable=launcher)
        self.addCleanup(program.close)
        program.wait_viewable()
        self.assertEqual(program.window.get_wm_class(), ("takecaller", "takecaller"))
        program.click(1)
        self.assertEqual(recorder.receive(), START)
        program.wait_picture(disk_drawn)
        self.assertEqual(program.stderr(), LOADED)
        program.key("Escape")
        self.assertEqual(program.wait_exit(), 0)


def rendered_manual_page(width):
    """The built manual page as man shows it in a terminal of that many columns (plain ASCII)."""
    page = os.path.join(BUILD, "install-generated", "takecaller.1")
    return run("man", "-l", "-P", "cat", page, env=dict(os.environ, MANWIDTH=str(width), LC_ALL="C",
                                                        MAN_KEEP_FORMATTING="")).stdout


def hex_dump(data):
    """The bytes as xxd shows them: 16 a line, in pairs, then as text."""
    lines = []
    for offset in range(0, len(data), 16):
        row = data[offset:offset + 16]
        pairs = " ".join(row[i:i + 2].hex() for i in range(0, len(row), 2))
        text = "".join(chr(byte) if 32 <= byte < 127 else "." for byte in row)
        lines.append("%08x: %-39s  %s" % (offset, pairs, text))
    return "\n".join(lines) + "\n"


class Documents(unittest.TestCase):
    def test_readme_shows_the_datagrams_as_sent(self):
        # The fixtures are what the program's every press is checked against.
        with open(os.path.join(SOURCE, "README.md")) as file:
            readme = file.read()
        for datagram in (START, STOP):
            self.assertEqual(len(datagram), 32)
            self.assertIn("```\n" + hex_dump(datagram) + "```", readme.replace("\n  ", "\n"))

    def test_every_line_the_program_writes_is_in_it(self):
        texts = line_texts([os.path.join(SOURCE, folder) for folder in ("app", "framework", "osc")])
        self.assertGreater(len(texts), 20, "the log texts are found in the sources")
        page = " ".join(rendered_manual_page(80).split())
        missing = ["%s (%s)" % (text, os.path.relpath(path, SOURCE)) for text, path in texts.items()
                   if text not in page]
        self.assertEqual(missing, [], "texts of the program's lines that its manual page lacks")

    def test_names_and_paths_are_neither_hyphenated_nor_mangled(self):
        for width in (60, 80, 100):
            with self.subTest(width=width):
                text = rendered_manual_page(width)
                broken = [line for line in text.splitlines() if re.search(r"[A-Za-z]-$", line.rstrip())]
                self.assertEqual(broken, [], "words broken at line ends")
                self.assertNotIn('""', text, "quotes doubled")
                self.assertIn('"configuration.xml"', text)


if __name__ == "__main__":
    unittest.main()
