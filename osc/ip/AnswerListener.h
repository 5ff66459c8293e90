#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "AnswerWait.h"

namespace ofxOsc {

// Hears the network's answers when they come, however late, with no timer:
// a thread of its own sleeps in the system's wait on the sockets (and on
// nothing else) and, when one of them has an answer, wakes the main loop
// once. The main thread takes the answers and then listens again.
class AnswerListener {
public:
    static constexpr std::size_t maxSockets = AnswerWait::maxSockets;

    // wake: safe from any thread (ofWakeMainLoop).
    explicit AnswerListener(void (*wake)()) : wake(wake) {}
    // Stops and joins the thread, before the sockets it waits on close.
    ~AnswerListener();
    AnswerListener(const AnswerListener&) = delete;
    AnswerListener& operator=(const AnswerListener&) = delete;

    // Main thread: listens to these sockets (none: to nothing), in place of
    // those before. The thread starts at the first call.
    void listen(const std::intptr_t* sockets, std::size_t count);
    // Main thread: whether a socket had an answer since the last listen().
    bool heard() const { return fired.load(); }

private:
    void run();

    void (*const wake)();
    std::mutex mutex;
    std::condition_variable changed;
    std::array<std::intptr_t, maxSockets> sockets{};
    std::size_t count = 0;
    bool armed = false;
    bool stopping = false;
    std::atomic<bool> fired{false};
    std::optional<AnswerWait> waiting;
    std::thread thread;
};

}  // namespace ofxOsc
