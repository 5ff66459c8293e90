#include "../ofStartupNotification.h"

// Windows ends the launch feedback (the pointer's busy arrow) itself, when
// the program shows a window or ends.
void ofStartupWindowCreated(GLFWwindow* /*window*/) {}
void ofStartupWindowShown(GLFWwindow* /*window*/) {}
void ofEndStartupSequence() {}
