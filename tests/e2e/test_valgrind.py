"""The real program under valgrind's memcheck: start, ten presses, Escape."""
import os
import tempfile
import unittest

from harness import Program, Receiver, Xvfb, configuration, disk_absent, disk_drawn

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind.supp")


class Memcheck(unittest.TestCase):
    def test_session_has_no_memory_error(self):
        xvfb = Xvfb()
        self.addCleanup(xvfb.stop)
        recorder = Receiver()
        self.addCleanup(recorder.close)
        # Not named by our PID: in the test's own PID namespace that is the same for every run.
        descriptor, log = tempfile.mkstemp(prefix="takecaller-memcheck-", suffix=".log")
        os.close(descriptor)
        self.addCleanup(os.remove, log)
        program = Program(xvfb, configuration_text=configuration("127.0.0.1", recorder.port), prefix=(
            "valgrind", "--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
            "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite", "--num-callers=40",
            "--suppressions=" + SUPPRESSIONS, "--log-file=" + log))
        self.addCleanup(program.close)

        program.wait_viewable(timeout=120)
        for press in range(10):
            program.click(1 + press % 3)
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
