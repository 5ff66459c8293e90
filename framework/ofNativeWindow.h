#pragma once

#include <cstdint>
#include <string>

struct GLFWwindow;

// What the window system calls a GLFW window, and how the program learns that
// the window system has gone; one file per window system.

// The window's own handle: an X11 window ID, or a Windows HWND.
std::uintptr_t ofNativeWindowHandle(GLFWwindow* window);

// The display this program's windows go to, as the window system names it
// (an X display name, from DISPLAY); empty where there is only one (Windows)
// or none.
std::string ofNativeDisplayName();

// From now on, a lost connection to the display (the session ended, the X
// server crashed, a remote display dropped) is logged under the module given,
// naming the display, and ends the program with ofLostDisplayExitStatus.
// Nothing to do where the desktop's end ends the program by itself (Windows).
void ofWatchDisplayConnection(const char* moduleName);

constexpr int ofLostDisplayExitStatus = 1;
