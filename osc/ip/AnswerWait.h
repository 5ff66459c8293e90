#pragma once

#include <cstddef>
#include <cstdint>

namespace ofxOsc {

// The platform's part of listening for answers: blocks the calling thread
// until one of the given sockets has an answer to take (or, on Winsock,
// anything to read), or until another thread interrupts the wait. It never
// times out. One file per platform.
class AnswerWait {
public:
    // The most sockets one wait watches.
    static constexpr std::size_t maxSockets = 2;

    // Unusable when the system gives no way to interrupt (no descriptor left).
    AnswerWait();
    ~AnswerWait();
    AnswerWait(const AnswerWait&) = delete;
    AnswerWait& operator=(const AnswerWait&) = delete;
    bool usable() const { return readEnd != -1; }

    // True when a socket has something (or the wait failed on one: the
    // caller looks); false when interrupted.
    bool wait(const std::intptr_t* sockets, std::size_t count);
    // Any thread: the wait in progress, or the next one, returns false.
    void interrupt();

private:
    std::intptr_t readEnd = -1;
    std::intptr_t writeEnd = -1;
};

}  // namespace ofxOsc
