#include "ofFrameRequests.h"

#include <atomic>

namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point deadline = Clock::time_point::max();
std::atomic<void (*)()> frameWaker{nullptr};
}  // namespace

void ofRequestFrameBy(Clock::time_point when) {
    if (when < deadline) {
        deadline = when;
    }
}

void ofRequestFrameNow() {
    void (*const waker)() = frameWaker.load();
    if (waker != nullptr) {
        waker();
    }
}

Clock::time_point ofTakeFrameDeadline() {
    const Clock::time_point taken = deadline;
    deadline = Clock::time_point::max();
    return taken;
}

void ofSetFrameWaker(void (*waker)()) { frameWaker.store(waker); }
