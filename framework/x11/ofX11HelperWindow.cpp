/*
 * Provides a window to send from and a way to ask the server's time, both on a borrowed connection
 * that must outlive the object. For the time, the window's own property is touched and
 * ofX11AwaitEvent reads events until the server reports the change. Events read during a wait are
 * consumed, wanted or not.
 */
#include "ofX11HelperWindow.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <cerrno>

ofX11HelperWindow::ofX11HelperWindow(Display* connection) : display(connection) {
    XSetWindowAttributes attributes{};
    // Without this mask no PropertyNotify would arrive, and serverTime would wait in vain.
    attributes.event_mask = PropertyChangeMask;
    window = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                           CopyFromParent, CWEventMask, &attributes);
}

ofX11HelperWindow::~ofX11HelperWindow() { XDestroyWindow(display, window); }

Time ofX11HelperWindow::serverTime() {
    const Atom stamp = XInternAtom(display, "_OF_TIMESTAMP", False);
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    Time time = CurrentTime;
    ofX11AwaitEvent(display, std::chrono::steady_clock::now() + std::chrono::seconds(1),
                    [&](const XEvent& event) {
                        if (event.type != PropertyNotify || event.xproperty.window != window ||
                            event.xproperty.atom != stamp) {
                            return false;
                        }
                        time = event.xproperty.time;
                        return true;
                    });
    return time;
}

bool ofX11AwaitEvent(Display* display, std::chrono::steady_clock::time_point deadline,
                     const std::function<bool(const XEvent&)>& wanted) {
    XFlush(display);
    for (;;) {
        // Drained before poll, since events already in Xlib's queue do not make the socket
        // readable.
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (wanted(event)) {
                return true;
            }
        }
        // Worked out anew each round, so unwanted events and signals do not lengthen the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (::poll(&connection, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            return false;
        }
    }
}
