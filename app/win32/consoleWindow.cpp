#include "../consoleWindow.h"

#include <windows.h>

// Started from the desktop or the Start menu, a console program gets a
// console of its own, and the program's own window is all the user should
// see. Started from Command Prompt, PowerShell or a terminal, the console is
// the user's, shared with the shell: it must stay where it is.
void hideConsoleWindow() {
    const HWND console = ::GetConsoleWindow();
    if (console == nullptr) {
        return;
    }
    // Room for two is enough to tell "only us" from "shared".
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) == 1) {
        ::ShowWindow(console, SW_HIDE);
    }
}
