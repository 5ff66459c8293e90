#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>

// An unmapped window of this program's own on a display connection: what
// messages to other clients go out from, and where a fresh server timestamp
// is had, for a start that has no window of its own.
class ofX11HelperWindow {
public:
    explicit ofX11HelperWindow(Display* display);
    ~ofX11HelperWindow();
    ofX11HelperWindow(const ofX11HelperWindow&) = delete;
    ofX11HelperWindow& operator=(const ofX11HelperWindow&) = delete;

    Window id() const { return window; }

    // The server's time now, as desktops want it with a request made for
    // the user: a property changed by nothing, and the time its
    // PropertyNotify carries. CurrentTime (0) when none comes within a second.
    Time serverTime();

private:
    Display* display;
    Window window;
};

// Handles the connection's events until one is wanted (true) or the deadline
// passes (false). Every event seen is handed to wanted.
bool ofX11AwaitEvent(Display* display, std::chrono::steady_clock::time_point deadline,
                     const std::function<bool(const XEvent&)>& wanted);
