#pragma once

struct GLFWwindow;

// Launch feedback: a launcher (a desktop menu, a file manager) shows that a
// program is starting, a busy pointer or a taskbar entry, until the program
// says the start is over. Every start ends its launch: with its window shown,
// or on its way out without one. Nothing to do where the system ends it
// itself (Windows).

// Before the window is first shown: it carries the launch's ID, so that the
// desktop knows which launch it belongs to (and when the user asked for it).
void ofStartupWindowCreated(GLFWwindow* window);

// The window is on the screen: the launch is over.
void ofStartupWindowShown(GLFWwindow* window);

// For a start that ends without a window of its own (a second start, a
// failed one): the launch is over. Does nothing without a display.
void ofEndStartupSequence();
