#pragma once

#include <cstdint>
#include <string>

// Bringing another program's window to the front, for a start the user has
// just made that hands over to a program already running and then ends.

enum class ofActivation {
    broughtForward,    // restored, raised and focused
    asksForAttention,  // the desktop would not: the window is marked as asking for attention
    otherDisplay,      // the window is on another display than this start's
    gone,              // the handle names no window of that process (any more)
};

// Brings forward window (a native handle, see ofNativeWindow.h) of the
// process pid, published on display (as ofNativeDisplayName names it there):
// restored from an icon, raised and focused, as the desktop's rules for
// activation by a program allow. Waits a second and a half at most for the
// desktop, and asks once more at once where it refuses.
ofActivation ofActivateWindow(std::uintptr_t window, long pid, const std::string& display);
