#include "../ofWindowActivation.h"

#include <windows.h>

// Windows lets a process take the foreground only while it may (it is the
// foreground process, was started by it, or had the last input): a start the
// user has just made may, and hands that right on to the running program
// too. Refused, SetForegroundWindow leaves the window behind, and the
// taskbar button flashes instead.
ofActivation ofActivateWindow(std::uintptr_t handle, long pid, const std::string& /*display*/) {
    const auto window = reinterpret_cast<HWND>(handle);  // NOLINT(performance-no-int-to-ptr)
    DWORD owner = 0;
    if (window == nullptr || ::IsWindow(window) == FALSE || ::GetWindowThreadProcessId(window, &owner) == 0 ||
        owner != static_cast<DWORD>(pid)) {
        return ofActivation::gone;
    }
    if (::IsIconic(window) != FALSE) {
        ::ShowWindow(window, SW_RESTORE);
    }
    ::AllowSetForegroundWindow(owner);
    ::SetForegroundWindow(window);
    ::BringWindowToTop(window);
    if (::GetForegroundWindow() == window) {
        return ofActivation::broughtForward;
    }
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = window;
    flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    ::FlashWindowEx(&flash);
    return ofActivation::asksForAttention;
}
