"""The real program under valgrind's memcheck: start, ten presses, Escape; with the host given as
an address, as a name found in the hosts file, and as a name that a silent name server never
answers (lookups still pending at the exit)."""
import os
import tempfile
import unittest

from harness import (BASE_HOSTS, Program, Receiver, Xvfb, configuration, disk_absent, disk_drawn, private_file,
                     silent_name_server)

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind.supp")
NAME = "recorder.test"


class Memcheck(unittest.TestCase):
    def test_session_has_no_memory_error(self):
        # (host, whether the presses reach the recorder)
        cases = (("127.0.0.1", True), (NAME, True), ("silent." + NAME, False))
        xvfb = Xvfb()
        self.addCleanup(xvfb.stop)
        private_file(self, "/etc/hosts", BASE_HOSTS + "127.0.0.1 %s\n" % NAME)
        silent_name_server(self, private_file(self, "/etc/resolv.conf", ""), "options timeout:30 attempts:5\n")
        for host, arrives in cases:
            with self.subTest(host):
                self.check_session(xvfb, host, arrives)

    def check_session(self, xvfb, host, arrives):
        recorder = Receiver()
        self.addCleanup(recorder.close)
        # Not named by our PID: in the test's own PID namespace that is the same for every run.
        descriptor, log = tempfile.mkstemp(prefix="takecaller-memcheck-", suffix=".log")
        os.close(descriptor)
        self.addCleanup(os.remove, log)
        program = Program(xvfb, configuration_text=configuration(host, recorder.port), prefix=(
            "valgrind", "--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
            "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite", "--num-callers=40",
            "--suppressions=" + SUPPRESSIONS, "--log-file=" + log))
        self.addCleanup(program.close)

        program.wait_viewable(timeout=120)
        for press in range(10):
            program.click(1 + press % 3)
            if arrives:
                self.assertIsNotNone(recorder.receive(timeout=20), "press %d" % press)
            program.wait_picture(disk_drawn if press % 2 == 0 else disk_absent, timeout=30)
        program.key("Escape")
        status = program.wait_exit(timeout=120)
        with open(log) as file:
            report = file.read()
        self.assertEqual(status, 0, report[-4000:])
        self.assertIn("ERROR SUMMARY: 0 errors", report)


if __name__ == "__main__":
    unittest.main()
