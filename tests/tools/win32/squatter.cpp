// Another program of the session that takes a configuration's claim first, as
// the remote would: a mapping of the claim's name holding its own process ID
// and a window of its own. For the Windows tests.
//
//   squatter CONFIGURATION [PID]  takes the claim, shows its window, prints
//                                 its process ID and the window's handle,
//                                 and runs until it is closed or killed; with
//                                 PID, publishes that process ID (another
//                                 program's) instead of its own
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "instanceLock.h"

namespace {
std::string utf8(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(result.size() - 1);
    return result;
}

std::wstring wide(const std::string& text) {
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
    result.resize(result.size() - 1);
    return result;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2 || count > 3) {
        std::fprintf(stderr, "usage: squatter CONFIGURATION [PID]\n");
        return 2;
    }
    const std::wstring name = wide(instanceLockName(utf8(arguments[1])));
    const DWORD pid = count == 3 ? std::wcstoul(arguments[2], nullptr, 10) : ::GetCurrentProcessId();
    ::LocalFree(arguments);

    WNDCLASSW kind{};
    kind.lpfnWndProc = windowProcedure;
    kind.hInstance = ::GetModuleHandleW(nullptr);
    kind.lpszClassName = L"squatter";
    ::RegisterClassW(&kind);
    const HWND window = ::CreateWindowExW(0, L"squatter", L"squatter", WS_OVERLAPPEDWINDOW, 400, 0, 200, 200,
                                          nullptr, nullptr, kind.hInstance, nullptr);
    // The claim as the remote lays it out.
    struct Published {
        DWORD pid;
        std::uint64_t window;
    };
    const HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                sizeof(Published), name.c_str());
    if (window == nullptr || mapping == nullptr || ::GetLastError() == ERROR_ALREADY_EXISTS) {
        std::fprintf(stderr, "squatter: cannot take the claim first\n");
        return 1;
    }
    auto* published =
        static_cast<Published*>(::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(Published)));
    if (published == nullptr) {
        return 1;
    }
    published->pid = pid;
    published->window = reinterpret_cast<std::uintptr_t>(window);
    ::ShowWindow(window, SW_SHOWNORMAL);
    std::printf("%lu %llu\n", ::GetCurrentProcessId(),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    std::fflush(stdout);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageW(&message);
    }
    return 0;
}
