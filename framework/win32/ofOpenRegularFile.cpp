#include "../ofOpenRegularFile.h"

#include <windows.h>

#include "../ofLongPathForm.h"
#include "ofUtf16.h"

namespace {
// A HANDLE travels as the integer that the portable header holds.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
HANDLE systemHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

ofRegularFile::~ofRegularFile() {
    if (handle != -1) {
        ::CloseHandle(systemHandle(handle));
    }
}

long long ofRegularFile::read(char* buffer, std::size_t count) {
    // ReadFile takes a 32-bit count.
    const DWORD asked = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
    DWORD got = 0;
    if (::ReadFile(systemHandle(handle), buffer, asked, &got, nullptr) == 0) {
        return -1;
    }
    return got;
}

bool ofOpenRegularFile(const std::string& name, ofRegularFile& file) {
    // The long form opens beyond MAX_PATH even where the system's long-path
    // setting is off.
    const std::wstring path = ofLongPathForm(ofUtf16(name));
    // Without backup semantics a directory does not open; a pipe's client
    // end opens at once or fails, it never waits. What opened is checked
    // itself: a disk file, not a directory.
    const HANDLE opened =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (::GetFileType(opened) != FILE_TYPE_DISK || ::GetFileInformationByHandle(opened, &information) == 0 ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ||
        ::GetFileSizeEx(opened, &size) == 0 || size.QuadPart < 0) {
        ::CloseHandle(opened);
        return false;
    }
    file.handle = reinterpret_cast<std::intptr_t>(opened);
    file.reportedSize = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}
