#include "../instanceLock.h"

#include <windows.h>

#include "ofLog.h"
#include "ofLongPathForm.h"
#include "win32/ofUtf16.h"

// A named file mapping in the session's own namespace, named after the
// configuration and holding the running program's process ID and window:
// the system removes it when the program ends, however it ends, so a killed
// one blocks nothing. (A mapping rather than a named mutex: it carries the
// window as well as the claim.)
//
// Any program of the session can make a mapping of that name first. What one
// holds is trusted only when the process it names is a takecaller and the
// window is that process's; a name held by any other program is passed over
// for the next of a few, so that no other program keeps the remote from
// starting, and later starts pass over it too and find the remote.
struct InstanceLock::Held {
    HANDLE mapping = nullptr;

    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (mapping != nullptr) {
            ::CloseHandle(mapping);
        }
    }
};

namespace {
struct Published {
    DWORD pid;
    std::uint64_t window;
};

// How many names a claim may have: the first, and those taken when another
// program holds the ones before.
constexpr int claimNames = 4;
// How long a mapping may go without the process ID its maker writes just
// after making it, before it is taken for another program's.
constexpr auto unwrittenPatience = std::chrono::milliseconds(500);

// The path as Windows compares names: without regard to case, beyond ASCII
// too (Ü and ü are one letter).
std::string comparable(const std::string& path) {
    std::wstring text = ofUtf16(path);
    if (!text.empty()) {
        ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
    return ofUtf8(text);
}

std::wstring claimName(const std::string& first, int index) {
    return ofUtf16(index == 0 ? first : first + "-" + std::to_string(index));
}

// The file name of a process's image ("takecaller.exe"), or nothing.
std::wstring imageFileName(HANDLE process) {
    std::wstring image(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    if (::QueryFullProcessImageNameW(process, 0, image.data(), &size) == 0) {
        return {};
    }
    image.resize(size);
    return image.substr(image.find_last_of(L"\\/") + 1);
}

bool sameFileName(const std::wstring& one, const std::wstring& other) {
    return !one.empty() && ::CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(),
                                                  static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

enum class Holder {
    takecaller,  // a running takecaller, and the window (if any) is its own
    unwritten,   // no process ID yet: its maker is about to write it
    other,       // another program's
};

Holder judge(const Published& published) {
    if (published.pid == 0) {
        return Holder::unwritten;
    }
    // Limited information is given across users' rights too (an elevated
    // takecaller of the same user is still one).
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, published.pid);
    if (process == nullptr) {
        return Holder::other;
    }
    DWORD status = 0;
    const bool running = ::GetExitCodeProcess(process, &status) != 0 && status == STILL_ACTIVE;
    const bool takecaller =
        running && sameFileName(imageFileName(process), imageFileName(::GetCurrentProcess()));
    ::CloseHandle(process);
    if (!takecaller) {
        return Holder::other;
    }
    // The window published is a handle by nature, stored as a number.
    const auto window = reinterpret_cast<HWND>(published.window);  // NOLINT(performance-no-int-to-ptr)
    DWORD owner = 0;
    if (window != nullptr && (::GetWindowThreadProcessId(window, &owner) == 0 || owner != published.pid)) {
        return Holder::other;
    }
    return Holder::takecaller;
}

// What the mapping of that name holds: nothing when there is none; as if
// another program's when the name is some other kind of object, or a
// mapping too small or closed to this user.
std::optional<Published> look(const std::wstring& name) {
    const Published unreadable{MAXDWORD, 0};  // no process has that ID
    const HANDLE mapping = ::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (mapping == nullptr) {
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::nullopt : std::optional<Published>(unreadable);
    }
    Published published = unreadable;
    if (const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(Published))) {
        published = *static_cast<const Published*>(view);
        ::UnmapViewOfFile(view);
    }
    ::CloseHandle(mapping);
    return published;
}

bool write(HANDLE mapping, const Published& published) {
    void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(Published));
    if (view == nullptr) {
        return false;
    }
    *static_cast<Published*>(view) = published;
    ::UnmapViewOfFile(view);
    return true;
}
}  // namespace

std::optional<FileIdentity> identifyFile(const std::string& path) {
    // Opened for its attributes alone, sharing everything: no other program's
    // use of the file is disturbed.
    const HANDLE file = ::CreateFileW(ofLongPathForm(ofUtf16(path)).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information) != 0;
    ::CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::string instanceLockName(const std::string& path) {
    return "Local\\" TAKECALLER_NAME "-" + instanceKey(identifyFile(path), comparable(path));
}

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

bool InstanceLock::claim(const std::string& path, std::chrono::milliseconds patience) {
    const std::string first = instanceLockName(path);
    const auto began = std::chrono::steady_clock::now();
    const auto deadline = began + patience;
    for (;;) {
        // A takecaller's name among them is the claim, whichever it is;
        // otherwise the first free one becomes this start's.
        int free = -1;
        bool waiting = false;
        for (int index = 0; index < claimNames && !waiting; ++index) {
            const std::optional<Published> published = look(claimName(first, index));
            if (!published) {
                free = free < 0 ? index : free;
                continue;
            }
            switch (judge(*published)) {
                case Holder::takecaller:
                    holder.pid = static_cast<long>(published->pid);
                    holder.window = static_cast<std::uintptr_t>(published->window);
                    if (holder.window != 0) {
                        return false;
                    }
                    waiting = true;  // still setting up: its window comes once it is shown
                    break;
                case Holder::unwritten:
                    waiting = std::chrono::steady_clock::now() - began < unwrittenPatience;
                    break;
                case Holder::other:
                    break;
            }
        }
        if (!waiting) {
            if (free < 0) {
                warnUnclaimed(path, "another program holds each of the " + std::to_string(claimNames) +
                                        " names of its lock");
                return true;
            }
            const std::wstring name = claimName(first, free);
            auto claim = std::make_unique<Held>();
            claim->mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                  sizeof(Published), name.c_str());
            if (claim->mapping == nullptr) {
                warnUnclaimed(path, "cannot make " + ofLogQuotedPath(ofUtf8(name)) + ": system error " +
                                        std::to_string(::GetLastError()));
                return true;
            }
            if (::GetLastError() != ERROR_ALREADY_EXISTS) {
                write(claim->mapping, Published{::GetCurrentProcessId(), 0});
                held = std::move(claim);
                return true;
            }
            // Made by another start since it was looked at: looked at again.
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            if (waiting) {
                return false;
            }
            warnUnclaimed(path, "the names of its lock kept changing");
            return true;
        }
        ::Sleep(50);
    }
}

void InstanceLock::publishWindow(std::uintptr_t window, const std::string& /*display*/) {
    if (held) {
        write(held->mapping, Published{::GetCurrentProcessId(), window});
    }
}
