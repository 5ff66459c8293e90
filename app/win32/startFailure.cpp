#include "../startFailure.h"

#include <windows.h>

#include <string>

// Started from Explorer or the Start menu, the console with the reason is
// hidden, or gone with the program: a message box is what the user sees.
void showStartFailure(const std::string& reason) {
    const std::string text = "takecaller cannot open its window:\n\n" + reason;
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], length);
    ::MessageBoxW(nullptr, wide.c_str(), L"takecaller", MB_OK | MB_ICONERROR);
}
