#include "../consoleWindow.h"

#include <windows.h>

// A console program started from the desktop gets a console window of its
// own; the program's own window is all the user should see.
void hideConsoleWindow() {
    const HWND console = ::GetConsoleWindow();
    if (console != nullptr) {
        ::ShowWindow(console, SW_HIDE);
    }
}
