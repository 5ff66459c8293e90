#include "../AnswerWait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>

namespace ofxOsc {

// An answer on the error queue (IP_RECVERR) shows as POLLERR, which poll
// reports whatever events are asked for: asking for none, a datagram the
// recorder sends back wakes nothing. A pipe interrupts.
AnswerWait::AnswerWait() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
}

AnswerWait::~AnswerWait() {
    if (!usable()) {
        return;
    }
    ::close(static_cast<int>(readEnd));
    ::close(static_cast<int>(writeEnd));
}

bool AnswerWait::wait(const std::intptr_t* sockets, std::size_t count) {
    std::array<pollfd, maxSockets + 1> watched{};
    watched[0] = {static_cast<int>(readEnd), POLLIN, 0};
    std::size_t used = 1;
    for (std::size_t i = 0; i < count && used < watched.size(); ++i) {
        watched[used++] = {static_cast<int>(sockets[i]), 0, 0};
    }
    if (::poll(watched.data(), used, -1) <= 0) {
        return false;  // a signal: looked at again
    }
    if ((watched[0].revents & POLLIN) != 0) {
        char drained[64];
        while (::read(static_cast<int>(readEnd), drained, sizeof drained) > 0) {
        }
        return false;
    }
    return true;
}

void AnswerWait::interrupt() {
    const char one = 1;
    // A full pipe already interrupts.
    [[maybe_unused]] const ssize_t written = ::write(static_cast<int>(writeEnd), &one, 1);
}

}  // namespace ofxOsc
