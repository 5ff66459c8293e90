#include "../standardStreams.h"

#include <windows.h>

#include <cstdio>

#include "ofLog.h"

namespace {
bool isOpen(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}
}  // namespace

// Windows has no SIGPIPE: a write to a closed pipe already just fails.
void prepareStandardStreams() {
    if (!isOpen(STD_INPUT_HANDLE)) {
        std::freopen("NUL", "r", stdin);
    }
    if (!isOpen(STD_OUTPUT_HANDLE)) {
        std::freopen("NUL", "w", stdout);
    }
    if (!isOpen(STD_ERROR_HANDLE)) {
        std::freopen("NUL", "w", stderr);
    }
    // Once the streams are all there: the first status line goes this way too.
    ofLogToConsoleInBackground();
}
