#include "../ofNativeWindow.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "ofLog.h"

namespace {
const char* watchingModule = "";

// Xlib calls this once the connection is gone, and ends the program if it
// returns: with its own words, which name no module and no status.
int onDisplayLost(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    ofLogError(watchingModule,
               "lost the connection to the display " + ofLogQuoted(name != nullptr ? name : ""));
    // No exit handlers: they would talk to the display again. Nothing is sent
    // at this exit, as at any other. The line above is written first.
    ofLogFlush();
    std::_Exit(ofLostDisplayExitStatus);
}
}  // namespace

std::uintptr_t ofNativeWindowHandle(GLFWwindow* window) {
    return static_cast<std::uintptr_t>(glfwGetX11Window(window));
}

std::string ofNativeDisplayName() {
    // What Xlib opens, and GLFW with it.
    const char* name = XDisplayName(nullptr);
    return name != nullptr ? name : "";
}

void ofWatchDisplayConnection(const char* moduleName) {
    watchingModule = moduleName;
    XSetIOErrorHandler(onDisplayLost);
}
