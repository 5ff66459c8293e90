#include "../startFailure.h"

#include <windows.h>

#include <string>

// Started from Explorer or the Start menu, the console with the reason is
// hidden, or gone with the program: a message box is what the user sees.
namespace {
std::wstring wide(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &converted[0], length);
    return converted;
}
}  // namespace

void showStartFailure(const std::string& reason) {
    const std::string text = std::string(TAKECALLER_NAME) + " cannot open its window:\n\n" + reason;
    ::MessageBoxW(nullptr, wide(text).c_str(), wide(TAKECALLER_NAME).c_str(), MB_OK | MB_ICONERROR);
}
