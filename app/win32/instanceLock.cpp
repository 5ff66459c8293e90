#include "../instanceLock.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

// A named file mapping in the session's own namespace, named after the
// configuration's path and holding the running program's process ID and
// window: the system removes it when the program ends, however it ends, so a
// killed one blocks nothing. (A mapping rather than a named mutex: it carries
// the window as well as the claim.)
namespace {
struct Published {
    DWORD pid;
    std::uint64_t window;
};

std::wstring mappingName(const std::string& path) {
    // Windows paths ignore case: C:\Takes and c:\takes are one file.
    std::string folded = path;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string name = "Local\\takecaller-" + instanceKey(folded);
    return std::wstring(name.begin(), name.end());
}

Published* view(HANDLE mapping) {
    return static_cast<Published*>(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Published)));
}
}  // namespace

InstanceLock::~InstanceLock() {
    if (handle != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
    }
}

bool InstanceLock::claim(const std::string& path) {
    const HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                sizeof(Published), mappingName(path).c_str());
    if (mapping == nullptr) {
        return true;
    }
    const bool first = ::GetLastError() != ERROR_ALREADY_EXISTS;
    Published* published = view(mapping);
    if (first) {
        handle = reinterpret_cast<std::intptr_t>(mapping);
        if (published != nullptr) {
            published->pid = ::GetCurrentProcessId();
            published->window = 0;
            ::UnmapViewOfFile(published);
        }
        return true;
    }
    // The first start may still be making its window; a moment for it.
    for (int attempt = 0; attempt < 20 && published != nullptr; ++attempt) {
        running = static_cast<long>(published->pid);
        runningWindow = static_cast<std::uintptr_t>(published->window);
        if (runningWindow != 0) {
            break;
        }
        ::Sleep(50);
    }
    if (published != nullptr) {
        ::UnmapViewOfFile(published);
    }
    ::CloseHandle(mapping);
    return false;
}

void InstanceLock::publishWindow(std::uintptr_t window) {
    if (handle == -1) {
        return;
    }
    if (Published* published = view(reinterpret_cast<HANDLE>(handle))) {
        published->window = window;
        ::UnmapViewOfFile(published);
    }
}

bool InstanceLock::showRunningWindow() {
    const auto window = reinterpret_cast<HWND>(runningWindow);
    if (window == nullptr || ::IsWindow(window) == FALSE) {
        return false;
    }
    if (::IsIconic(window) != FALSE) {
        ::ShowWindow(window, SW_RESTORE);
    }
    // Started by the user just now, this process may hand the foreground on.
    ::AllowSetForegroundWindow(static_cast<DWORD>(running));
    ::SetForegroundWindow(window);
    ::BringWindowToTop(window);
    return true;
}
