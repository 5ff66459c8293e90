#include "../startFailure.h"

#include <windows.h>

#include <string>

#include "win32/ofUtf16.h"

// Started from Explorer or the Start menu, the console with the reason is
// hidden, or gone with the program: a message box is what the user sees.
void showStartFailure(const std::string& reason) {
    const std::string text = std::string(TAKECALLER_NAME) + " cannot open its window:\n\n" + reason;
    ::MessageBoxW(nullptr, ofUtf16(text).c_str(), ofUtf16(TAKECALLER_NAME).c_str(), MB_OK | MB_ICONERROR);
}
