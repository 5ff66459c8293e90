"""Installing: the layout of `cmake --install`, and the Debian package, extracted and run."""
import os
import shutil
import subprocess
import tempfile
import unittest

from PIL import Image

from harness import (ICON_SIZES, LOADED, SHIPPED_CONFIGURATION, START, Program, Receiver, Xvfb, configuration,
                     disk_drawn)

BUILD = os.environ.get("TAKECALLER_BUILD", "")
VERSION = os.environ.get("TAKECALLER_VERSION", "")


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
        self.assertEqual(read(os.path.join(prefix, "lib", "takecaller", "data", "configuration.xml")),
                         read(SHIPPED_CONFIGURATION))
        self.assertDesktopFiles(prefix)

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
        for library in ("libc6", "libglfw3", "libglew", "libtinyxml2.6.2", "libgl1", "libstdc++6"):
            self.assertIn(library, depends)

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


if __name__ == "__main__":
    unittest.main()
