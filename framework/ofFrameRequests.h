#pragma once

#include <chrono>

// Between events the main loop sleeps, and draws only when woken. A part
// that expects news that no window event brings (an answer from the
// network, say) asks here to be looked at: at a time of its choosing, by a
// check that runs without drawing, or at once from any thread, with a frame.

// A check run by the main loop between events; true when the window must be
// drawn anew.
using ofWatchCheck = bool (*)(void* context);

// Runs check(context) once the time comes (at the loop's next turn for a
// time already past). One watch per context: a new one replaces it. Main
// thread only.
void ofWatchAt(std::chrono::steady_clock::time_point when, ofWatchCheck check, void* context);
void ofCancelWatch(void* context);

// A frame as soon as possible. Safe from any thread.
void ofRequestFrameNow();

// For the main loop: when the next watch is due (time_point::max() when
// none is); runs those due, true when any asks for a frame; true once after
// ofRequestFrameNow.
std::chrono::steady_clock::time_point ofNextWatchTime();
bool ofRunDueWatches();
bool ofTakeFrameRequest();

// For the window: how to end the main loop's sleep from another thread
// (nullptr while there is no window to wake).
void ofSetFrameWaker(void (*waker)());
