#include "../ofExecutableFolder.h"

#include <windows.h>

#include <string>

std::filesystem::path ofGetExecutableFolder() {
    // Wide characters throughout, so a folder named outside the ANSI code
    // page works; the buffer grows until the whole name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}
