#pragma once

#include <chrono>

// Between events the main loop sleeps. A part that expects news no window
// event brings (an answer from the network, say) listens to the loop, the
// way a framework add-on listens to its update event: the loop ticks it when
// the time it asked for has come, or at once when another thread wakes the
// loop, and draws a frame only when a tick says the window has changed.
class ofLoopListener {
public:
    using Clock = std::chrono::steady_clock;

    struct Tick {
        bool windowChanged = false;
        // When to be ticked again; Clock::time_point::max() for only when woken.
        Clock::time_point next = Clock::time_point::max();
    };

    virtual Tick tick(Clock::time_point now) = 0;

protected:
    ~ofLoopListener() = default;
};

// Main thread only. A listener is ticked at the loop's next turn after it is
// added, and never again once removed.
void ofAddLoopListener(ofLoopListener* listener);
void ofRemoveLoopListener(ofLoopListener* listener);

// Main thread only: the listener is ticked at the loop's next turn (right
// after the event being handled), with no system call.
void ofTickSoon(ofLoopListener* listener);

// Safe from any thread: the loop's next turn ticks every listener.
void ofWakeMainLoop();

// For the main loop: ticks the listeners that are due (all of them after a
// wake); true when any says the window changed. Then, when the next is due
// (time_point::max() when none asked).
bool ofTickLoopListeners(ofLoopListener::Clock::time_point now);
ofLoopListener::Clock::time_point ofNextLoopTick();

// For the window: how to end the main loop's sleep from another thread
// (nullptr while there is no window to wake).
void ofSetLoopWaker(void (*waker)());
