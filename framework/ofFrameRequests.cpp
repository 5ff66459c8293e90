/*
 * Keeps what can wake the main loop: a small table of timed checks, which has no lock and so
 * belongs to one thread, and an atomic frame flag with a waker, which other threads may use.
 */
#include "ofFrameRequests.h"

#include <atomic>

namespace {
using Clock = std::chrono::steady_clock;

// This program has one watcher (the sender); a few places are plenty, and
// need no allocation.
struct Watch {
    Clock::time_point when;
    ofWatchCheck check = nullptr;
    // Null marks a free place, so a watch needs a context that is not null.
    void* context = nullptr;
};
constexpr int maxWatches = 4;
Watch watches[maxWatches];

std::atomic<bool> frameRequested{false};
std::atomic<void (*)()> frameWaker{nullptr};
}  // namespace

void ofWatchAt(Clock::time_point when, ofWatchCheck check, void* context) {
    Watch* free = nullptr;
    for (Watch& watch : watches) {
        if (watch.context == context) {
            watch.when = when;
            watch.check = check;
            return;
        }
        // The scan goes on past a free place, as this context's own watch may stand further along.
        if (watch.context == nullptr && free == nullptr) {
            free = &watch;
        }
    }
    if (free != nullptr) {
        *free = {when, check, context};
    }
}

void ofCancelWatch(void* context) {
    for (Watch& watch : watches) {
        if (watch.context == context) {
            watch = {};
        }
    }
}

Clock::time_point ofNextWatchTime() {
    Clock::time_point next = Clock::time_point::max();
    for (const Watch& watch : watches) {
        if (watch.context != nullptr && watch.when < next) {
            next = watch.when;
        }
    }
    return next;
}

bool ofRunDueWatches() {
    bool drawAgain = false;
    const Clock::time_point now = Clock::now();
    for (Watch& watch : watches) {
        if (watch.context != nullptr && watch.when <= now) {
            const Watch due = watch;
            watch = {};  // the check may ask again
            // The check stands left of the ||, so it runs even when an earlier one has already
            // asked for a frame.
            drawAgain = due.check(due.context) || drawAgain;
        }
    }
    return drawAgain;
}

void ofRequestFrameNow() {
    // Set before the wake, so that a loop woken at once finds the request.
    frameRequested.store(true);
    void (*const waker)() = frameWaker.load();
    if (waker != nullptr) {
        waker();
    }
}

// Reads and clears in one step, so a request from another thread cannot be lost in between.
bool ofTakeFrameRequest() { return frameRequested.exchange(false); }

void ofSetFrameWaker(void (*waker)()) { frameWaker.store(waker); }
