#include "../ofConsoleWrite.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {
// A job in the background that writes to its terminal under "stty tostop"
// is stopped by the terminal (SIGTTOU), every thread of it, with its window
// and its presses; a shell's "fg" would be needed to go on. Asked before
// each text, as "fg", "bg" and "stty" may change the answer at any moment.
bool terminalForbidsWriting(int descriptor) {
    // Fails but for the controlling terminal, the only one that stops a job.
    const pid_t foreground = ::tcgetpgrp(descriptor);
    if (foreground <= 0 || foreground == ::getpgrp()) {
        return false;
    }
    termios modes{};
    return ::tcgetattr(descriptor, &modes) == 0 && (modes.c_lflag & TOSTOP) != 0;
}
}  // namespace

ofConsoleWritten ofConsoleWrite(ofConsoleStream stream, const std::string& text) {
    const int descriptor = stream == ofConsoleStream::error ? STDERR_FILENO : STDOUT_FILENO;
    if (terminalForbidsWriting(descriptor)) {
        return ofConsoleWritten::withheld;
    }
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, left);
        if (written > 0) {
            next += written;
            left -= static_cast<std::size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A stream the program was handed in non-blocking mode: wait as
            // for any other, rather than lose the line.
            pollfd ready{descriptor, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else if (written == 0 || errno != EINTR) {
            return ofConsoleWritten::failed;
        }
    }
    return ofConsoleWritten::whole;
}
