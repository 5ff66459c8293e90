/*
 * Tells the desktop that this program's launch is over. With a window, the startup ID is set on it
 * as a property, and the remove message goes out in its name once it is shown. Without one, a
 * connection opened just for this sends the same message from a helper window. Each way does
 * nothing when the ID is empty.
 */
#include "../ofStartupNotification.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "ofStartupMessage.h"
#include "ofX11HelperWindow.h"
#include "ofX11StartupId.h"

// The X startup-notification protocol: the launch's ID on the window, and a
// "remove" message broadcast to the root window once the start is over.
namespace {
void broadcast(Display* display, Window from, const std::string& message) {
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const Window root = DefaultRootWindow(display);
    bool first = true;
    for (const auto& piece : ofStartupMessagePieces(message)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = from;
        // The BEGIN type marks where a message starts, and the shared sender window ties its
        // pieces together: 45 bytes go out as one BEGIN event and two of the other type.
        event.xclient.message_type = first ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, piece.data(), piece.size());
        XSendEvent(display, root, False, PropertyChangeMask, &event);
        first = false;
    }
    XFlush(display);
}
}  // namespace

void ofStartupWindowCreated(GLFWwindow* window) {
    const std::string& id = ofX11StartupId();
    if (id.empty()) {
        return;
    }
    Display* display = glfwGetX11Display();
    XChangeProperty(display, glfwGetX11Window(window), XInternAtom(display, "_NET_STARTUP_ID", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
}

void ofStartupWindowShown(GLFWwindow* window) {
    const std::string& id = ofX11StartupId();
    if (!id.empty()) {
        broadcast(glfwGetX11Display(), glfwGetX11Window(window), ofStartupRemoveMessage(id));
    }
}

void ofEndStartupSequence() {
    const std::string& id = ofX11StartupId();
    if (id.empty()) {
        return;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    {
        // The messages' sender lives until they are all out.
        const ofX11HelperWindow sender(display);
        broadcast(display, sender.id(), ofStartupRemoveMessage(id));
        // The flush in broadcast only hands the requests over; this waits until the server has
        // processed them, while the sender still exists.
        XSync(display, False);
    }
    // Comes after the block, as the sender holds this display pointer until it is destroyed.
    XCloseDisplay(display);
}
