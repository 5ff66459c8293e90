#pragma once

#include <chrono>

// Between events the main loop sleeps. A part that expects news with no
// window event to bring it (an answer from the network, say) asks for a
// frame here; the frame's draw then looks for the news.

// A frame no later than when. Main thread only.
void ofRequestFrameBy(std::chrono::steady_clock::time_point when);

// A frame as soon as possible. Safe from any thread.
void ofRequestFrameNow();

// For the main loop: the earliest frame asked for by ofRequestFrameBy, which
// it then forgets; time_point::max() when none was asked for.
std::chrono::steady_clock::time_point ofTakeFrameDeadline();

// For the window: how to end the main loop's sleep from another thread
// (nullptr while there is no window to wake).
void ofSetFrameWaker(void (*waker)());
