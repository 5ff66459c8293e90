/*
 * Keeps each listener with the time it is next due, and ticks those whose time has come. The list
 * has no lock, so ofWakeMainLoop itself touches only the two atomics.
 */
#include "ofLoopListener.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
using Clock = ofLoopListener::Clock;

struct Listening {
    ofLoopListener* listener;
    Clock::time_point next;
};
// Grows as listeners come; no watch is ever dropped for want of room.
std::vector<Listening> listeners;

std::atomic<bool> woken{false};
std::atomic<void (*)()> loopWaker{nullptr};
}  // namespace

void ofAddLoopListener(ofLoopListener* listener) {
    listeners.push_back({listener, Clock::time_point::min()});
}

void ofRemoveLoopListener(ofLoopListener* listener) {
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [listener](const Listening& l) { return l.listener == listener; }),
                    listeners.end());
}

void ofTickSoon(ofLoopListener* listener) {
    for (Listening& l : listeners) {
        if (l.listener == listener) {
            l.next = Clock::time_point::min();
        }
    }
}

void ofWakeMainLoop() {
    // Set before the waker runs: a loop woken first could find the flag still false, tick nobody
    // for it and sleep again.
    woken.store(true);
    void (*const waker)() = loopWaker.load();
    if (waker != nullptr) {
        waker();
    }
}

bool ofTickLoopListeners(Clock::time_point now) {
    // Cleared before the ticks, so a wake that comes during them stays set for the next turn.
    const bool all = woken.exchange(false);
    bool windowChanged = false;
    // By index: a tick may add a listener (none removes one).
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        if (all || listeners[i].next <= now) {
            const ofLoopListener::Tick tick = listeners[i].listener->tick(now);
            // Indexed afresh, since a listener added by the tick may have moved the vector's
            // storage.
            listeners[i].next = tick.next;
            windowChanged = tick.windowChanged || windowChanged;
        }
    }
    return windowChanged;
}

Clock::time_point ofNextLoopTick() {
    Clock::time_point next = Clock::time_point::max();
    for (const Listening& l : listeners) {
        // One listener at min(), just added or hurried by ofTickSoon, makes the whole result
        // min().
        next = std::min(next, l.next);
    }
    return next;
}

void ofSetLoopWaker(void (*waker)()) { loopWaker.store(waker); }
