#include "../consoleWindow.h"

// A terminal here is the user's own, not one opened for us: nothing to hide.
void hideConsoleWindow() {}
