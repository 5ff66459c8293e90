"""Cases that every build's window passes alike: natively, under qemu-user (the arm64 build) and
under Wine (the Windows build). A test class mixes WindowCases in with a ProgramTestCase and
describes its platform in the class attributes; the program and its launcher come from the build's
environment (TAKECALLER, TAKECALLER_EMULATOR)."""
import os

from harness import LOADED, NOT_LOADED, START, STOP, configuration, disk_absent, disk_drawn, first_frame


class WindowCases:
    # How the platform ends a line, how long its windows may take, what it says of the empty host
    # of a configuration that did not load, and the older OpenGL versions it is tried with.
    LINE_END = "\n"
    WAIT = 5
    EMPTY_HOST_SAID = '[warning] ofxOscSender: setup(): host "" not found, sending to 0.0.0.0\n'
    OLDER_OPENGL = ("2.0", "1.1")

    def said(self, text):
        return text.replace("\n", self.LINE_END)

    def press(self, program, recorder, datagram):
        self.assertPress(program, recorder, 1, datagram, wait=self.WAIT, receive=5)

    def test_close_request_ends_with_status_zero(self):
        recorder = self.receiver()
        program = self.start(configuration_text=configuration("127.0.0.1", recorder.port))
        program.wait_viewable(timeout=self.WAIT)
        self.press(program, recorder, START)
        program.request_close()
        self.assertEqual(program.wait_exit(timeout=self.WAIT), 0)
        self.assertIsNone(recorder.receive(timeout=0.5), "nothing sent at exit, even while recording")

    def test_no_configuration_shows_empty_host_and_minus_one(self):
        program = self.start(configuration_text=None)
        program.wait_viewable(timeout=self.WAIT)
        program.wait_picture(lambda image: first_frame(image, "IP: \nport: -1\nno configuration loaded\n"),
                             timeout=self.WAIT)
        self.assertEqual(program.stdout(), self.said(NOT_LOADED + self.EMPTY_HOST_SAID))
        self.assertEqual(program.stderr(), "")
        for picture in (disk_drawn, disk_absent):
            program.click(1)
            program.wait_picture(picture, timeout=self.WAIT)

    def test_a_window_where_opengl_2_1_is_not_offered(self):
        for version in self.OLDER_OPENGL:
            with self.subTest(version):
                recorder = self.receiver()
                program = self.start(
                    configuration_text=configuration("127.0.0.1", recorder.port),
                    environment=dict(os.environ, DISPLAY=self.xvfb.name, MESA_GL_VERSION_OVERRIDE=version))
                self.assertEqual(program.wait_viewable(timeout=self.WAIT), (200, 200))
                program.wait_picture(lambda image: first_frame(image, "IP: 127.0.0.1\nport: %d\n" % recorder.port),
                                     timeout=self.WAIT)
                self.press(program, recorder, START)
                self.press(program, recorder, STOP)
                self.assertEqual(program.stdout(), self.said(
                    "[warning] ofAppGLFWWindow: OpenGL 2.1 not available; drawing with OpenGL %s\n" % version))
                self.assertEqual(program.stderr(), self.said(LOADED))
                program.key("Escape")
                self.assertEqual(program.wait_exit(timeout=self.WAIT), 0)
