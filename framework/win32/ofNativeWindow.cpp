#include "../ofNativeWindow.h"

#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

std::uintptr_t ofNativeWindowHandle(GLFWwindow* window) {
    return reinterpret_cast<std::uintptr_t>(glfwGetWin32Window(window));
}

// One desktop per session, and the session's own namespace finds the program.
std::string ofNativeDisplayName() { return ""; }

// The desktop's end closes the window, which ends the program as a close does.
void ofWatchDisplayConnection(const char* /*moduleName*/) {}
