#include "../ofWindowActivation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../ofNativeWindow.h"
#include "ofDisplayName.h"
#include "ofStartupMessage.h"
#include "ofX11HelperWindow.h"
#include "ofX11StartupId.h"

// As the desktop conventions (EWMH) ask of a program that activates a window
// for the user: a _NET_ACTIVE_WINDOW request with a real timestamp, which the
// window manager weighs against what the user did last (focus-stealing
// prevention). Without a window manager that takes it, the raise and the
// focus are made directly.
namespace {
// A stale ID, a window gone meanwhile: X errors that must not end this start.
bool errorSeen = false;
int noteXError(Display* /*display*/, XErrorEvent* /*error*/) {
    errorSeen = true;
    return 0;
}

// The 32-bit values of a window's property (of any type), empty without it.
std::vector<unsigned long> property(Display* display, Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        XFree(data);
    }
    return values;
}

bool contains(const std::vector<unsigned long>& values, Atom atom) {
    return std::find(values.begin(), values.end(), atom) != values.end();
}

// A window manager that says it takes activation requests: its check window
// names itself, and _NET_SUPPORTED lists _NET_ACTIVE_WINDOW.
bool managerActivates(Display* display) {
    const Window root = DefaultRootWindow(display);
    const std::vector<unsigned long> check = property(display, root, "_NET_SUPPORTING_WM_CHECK");
    if (check.empty() || property(display, check[0], "_NET_SUPPORTING_WM_CHECK") != check) {
        return false;
    }
    return contains(property(display, root, "_NET_SUPPORTED"),
                    XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
}

void sendToManager(Display* display, Window window, const char* type, long l0, long l1, long l2, long l3) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

bool isActive(Display* display, Window window) {
    const std::vector<unsigned long> active =
        property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
    return !active.empty() && active[0] == window;
}

bool asksForAttention(Display* display, Window window) {
    return contains(property(display, window, "_NET_WM_STATE"),
                    XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False));
}

// Asks the manager to set (or take off) the window's mark.
void askForAttention(Display* display, Window window, bool marked) {
    sendToManager(display, window, "_NET_WM_STATE", marked ? 1 : 0,
                  static_cast<long>(XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False)), 0, 1);
}

// How long the window manager has to answer, the request and its retry
// together. One that acts acts at once, and one that refuses says so at
// once, by marking the window as asking for attention or by passing the
// request over; a busy desktop (a compositor drawing in software) may take
// a moment. One that takes requests and answers none (Sway and Weston by
// policy, a stopped one) holds the second start, and the launcher's busy
// pointer, this long, once.
constexpr std::chrono::milliseconds managerPatience{1500};

enum class Answer {
    activated,   // the window is active
    refused,     // marked as asking for attention (it had no mark when asked)
    passedOver,  // the manager has read the request and done nothing
    none,        // nothing by the deadline
};

// The manager's answer to a request just sent. Where reader is a window of
// ours, a question about it (its frame extents, which every manager answers
// in turn) went out after the request: its answer tells that the manager
// has read the request.
Answer awaitAnswer(Display* display, Window window, Window reader,
                   std::chrono::steady_clock::time_point deadline) {
    const Window root = DefaultRootWindow(display);
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Atom windowState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom frameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (isActive(display, window)) {
        return Answer::activated;
    }
    Answer answer = Answer::none;
    ofX11AwaitEvent(display, deadline, [&](const XEvent& event) {
        if (event.type != PropertyNotify) {
            return false;
        }
        if (event.xproperty.window == root && event.xproperty.atom == activeWindow &&
            isActive(display, window)) {
            answer = Answer::activated;
        } else if (event.xproperty.window == window && event.xproperty.atom == windowState &&
                   asksForAttention(display, window)) {
            answer = Answer::refused;
        } else if (reader != None && event.xproperty.window == reader &&
                   event.xproperty.atom == frameExtents) {
            answer = isActive(display, window) ? Answer::activated : Answer::passedOver;
        }
        return answer != Answer::none;
    });
    return answer == Answer::none && isActive(display, window) ? Answer::activated : answer;
}

// Source 1: a program's request; the manager restores, raises and focuses
// the window when its rules allow. A mark the window has from before is
// taken off first, so that a refusal shows.
Answer requestActivation(Display* display, Window window, Time time, Window reader,
                         std::chrono::steady_clock::time_point deadline) {
    if (asksForAttention(display, window)) {
        askForAttention(display, window, false);
    }
    sendToManager(display, window, "_NET_ACTIVE_WINDOW", 1, static_cast<long>(time), 0, 0);
    if (reader != None) {
        sendToManager(display, reader, "_NET_REQUEST_FRAME_EXTENTS", 0, 0, 0, 0);
    }
    return awaitAnswer(display, window, reader, deadline);
}

ofActivation activateThroughManager(Display* display, Window window, Time time) {
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XSelectInput(display, window, PropertyChangeMask);
    ofX11HelperWindow helper(display);
    const auto deadline = std::chrono::steady_clock::now() + managerPatience;
    Answer answer = requestActivation(display, window, time, helper.id(), deadline);
    if (answer == Answer::refused || answer == Answer::passedOver) {
        // A busy manager that reads an older request late, one sent with no
        // time of its own (GLFW's when a window is shown), dates it when it
        // reads it, and then finds this one's time older than the user's
        // last act (seen under Mutter on a loaded machine, and always under
        // emulation: it passes the request over). Asked once more at once,
        // with the time now, within the same wait.
        answer = requestActivation(display, window, helper.serverTime(), None, deadline);
    }
    XSelectInput(display, window, NoEventMask);
    if (answer == Answer::activated) {
        return ofActivation::broughtForward;
    }
    // Refused (focus-stealing prevention, a compositor that lets no X11
    // window take the front), or no answer: the window asks for attention
    // instead, where the taskbar shows it. A refusal has marked it so already.
    if (!asksForAttention(display, window)) {
        askForAttention(display, window, true);
    }
    XSync(display, False);
    return ofActivation::asksForAttention;
}

ofActivation activateDirectly(Display* display, Window window, Time time) {
    // Mapping restores an icon (ICCCM); the window was shown at its size
    // before it was published, so this shows nothing half-made.
    XMapRaised(display, window);
    XSync(display, False);
    XSetInputFocus(display, window, RevertToPointerRoot, time);
    XSync(display, False);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == window ? ofActivation::broughtForward : ofActivation::asksForAttention;
}

ofActivation activate(Display* display, Window window, long pid) {
    XWindowAttributes attributes{};
    const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
    const std::vector<unsigned long> owner = property(display, window, "_NET_WM_PID");
    if (!exists || errorSeen || (!owner.empty() && owner[0] != static_cast<unsigned long>(pid))) {
        return ofActivation::gone;
    }
    Time time = ofStartupIdTime(ofX11StartupId());
    if (time == CurrentTime) {
        ofX11HelperWindow helper(display);
        time = helper.serverTime();
    }
    return managerActivates(display) ? activateThroughManager(display, window, time)
                                     : activateDirectly(display, window, time);
}
}  // namespace

ofActivation ofActivateWindow(std::uintptr_t window, long pid, const std::string& display) {
    const std::string here = ofNativeDisplayName();
    if (here.empty() || !ofSameDisplay(display, here)) {
        return ofActivation::otherDisplay;
    }
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        return ofActivation::otherDisplay;
    }
    errorSeen = false;
    const auto previous = XSetErrorHandler(noteXError);
    const ofActivation result = activate(connection, static_cast<Window>(window), pid);
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return result;
}
