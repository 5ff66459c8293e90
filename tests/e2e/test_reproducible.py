"""The artefacts depend on the sources alone: two clones of the committed sources, in folders of
different names, built one after the other (the second under umask 002, the default for users
with a group of their own), give the same bytes for the Debian package, takecaller.exe, its zip
and its installer. (Uncommitted changes are not in the clones.)"""
import hashlib
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import SOURCE

VERSION = os.environ.get("TAKECALLER_VERSION", "")
WINDOWS_PACKAGE = "takecaller-%s-win64" % VERSION


def run(command, folder, log, umask):
    result = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                            timeout=900, preexec_fn=lambda: os.umask(umask))
    if result.returncode != 0:
        log.seek(0)
        raise AssertionError("%s failed in %s:\n%s" % (" ".join(command), folder, log.read().decode()[-4000:]))


def build_artefacts(tree, umask):
    """Builds the Debian package and the Windows program in tree; returns {artefact: SHA-256}."""
    with tempfile.TemporaryFile() as log:
        run(["cmake", "--workflow", "--preset", "package"], tree, log, umask)
        run(["cmake", "--preset", "windows", "-DTAKECALLER_TESTS=OFF"], tree, log, umask)
        run(["cmake", "--build", "--preset", "windows"], tree, log, umask)
    debian = [name for name in os.listdir(os.path.join(tree, "build-run")) if name.endswith(".deb")]
    artefacts = [os.path.join("build-run", name) for name in debian] + [
        os.path.join("build-windows", name) for name in
        ("takecaller.exe", WINDOWS_PACKAGE + ".zip", WINDOWS_PACKAGE + "-setup.exe")]
    digests = {}
    for artefact in artefacts:
        with open(os.path.join(tree, artefact), "rb") as file:
            digests[artefact] = hashlib.sha256(file.read()).hexdigest()
    return digests


class Reproducible(unittest.TestCase):
    def test_two_folders_give_identical_artefacts(self):
        top = tempfile.mkdtemp(prefix="takecaller-reproducible-")
        self.addCleanup(shutil.rmtree, top, True)
        builds = []
        for name, umask in (("first", 0o022), ("second-clone-in-a-folder-of-another-name", 0o002)):
            tree = os.path.join(top, name)
            subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", SOURCE, tree], check=True, timeout=120,
                           preexec_fn=lambda umask=umask: os.umask(umask))
            builds.append(build_artefacts(tree, umask))
            time.sleep(1.5)  # another second on the clock for the second build
        first, second = builds
        self.assertEqual(len([name for name in first if name.endswith(".deb")]), 1, first)
        self.assertEqual(first, second)


if __name__ == "__main__":
    unittest.main()
