#include "../ofConsoleWrite.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

bool ofConsoleWrite(ofConsoleStream stream, const std::string& text) {
    const int descriptor = stream == ofConsoleStream::error ? STDERR_FILENO : STDOUT_FILENO;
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
            return false;
        }
    }
    return true;
}
