"""One remote per configuration: a second start with the same file shows the first window and ends;
a copy with a file of its own runs beside it."""
import os
import signal
import unittest

from harness import (LOADED, START, Program, ProgramTestCase, configuration, disk_drawn, wait_until)


def stacking(xdisplay, windows):
    """The windows given, bottom to top, as the X server stacks them."""
    ids = [window.id for window in windows]
    return [child.id for child in xdisplay.screen().root.query_tree().children if child.id in ids]


def already_running(path, pid):
    return "[notice ] takecaller: already running with %s (pid %d); showing its window\n" % (path, pid)


class SecondStart(ProgramTestCase):
    def started(self, program):
        program.wait_viewable()
        self.assertEqual(program.stderr(), LOADED)
        return program

    def again(self, program):
        """The same executable started once more, where it stands, with the same data folder."""
        second = Program(self.xvfb, executable=program.executable)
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
        path = os.path.realpath(os.path.join(first.folder, "data", "configuration.xml"))
        self.assertEqual(second.stdout(), already_running(path, first.process.pid))
        self.assertEqual(second.stderr(), "", "the configuration is not read")
        self.assertEqual(stacking(d, [first.window, other.window]), [other.window.id, first.window.id],
                         "the first window in front")

        # Both remotes go on, each to its own recorders (side by side now, for the clicks).
        other.window.configure(x=300, y=0)
        d.sync()
        wait_until(lambda: other.origin()[0] == 300, 5, what="the other window moved aside")
        for program, recorder in ((first, first_recorder), (other, other_recorder)):
            program.click(1)
            self.assertEqual(recorder.receive(), START)
            program.wait_picture(disk_drawn)

    def test_the_same_file_through_a_link_is_the_same_configuration(self):
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        target = os.path.join(first.folder, "data", "configuration.xml")
        linked = self.start(prepare=lambda data: os.symlink(target, data))
        self.assertEqual(linked.wait_exit(), 0)
        self.assertEqual(linked.stdout(), already_running(os.path.realpath(target), first.process.pid))

    def test_a_start_after_the_first_was_killed_runs(self):
        first = self.started(self.start(configuration_text=configuration("127.0.0.1", 9)))
        os.kill(first.process.pid, signal.SIGKILL)
        first.process.wait(timeout=5)
        after = self.again(first)
        self.started(after)
        wait_until(lambda: after.find_window() is not None, 5, what="the new start's own window")
        self.assertEqual(after.stdout(), "")


if __name__ == "__main__":
    unittest.main()
