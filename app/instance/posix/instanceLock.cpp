#include "../instanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "ofLog.h"

// A file in a folder of the user's alone, named after the configuration and
// locked (flock) by the running program: the system lets go of the lock when
// the program ends, however it ends, so a killed one blocks nothing, and a
// clean exit removes the file. It holds "PID WINDOW DISPLAY" for the start
// that finds it locked.
struct InstanceLock::Held {
    int folder = -1;
    int file = -1;
    std::string name;          // the file's, in folder
    std::string path;          // folder and name, for what is said
    bool unpublished = false;  // a write failed, and was warned of

    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held();

    // Writes what later starts read; warns once if it cannot.
    void publish(const std::string& line);
};

namespace {
std::string systemError(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + ofLogQuotedPath(path) + ": " + std::strerror(errno);
}

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// True while name in folder is still the file open as descriptor: a start
// that leaves removes its file while it holds the lock, so a start that
// locked or read a file since removed was late, and looks again.
bool stillNamed(int folder, const std::string& name, int descriptor) {
    struct stat named {};
    struct stat opened {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(descriptor, &opened) == 0 && sameFile(named, opened);
}

// Why a folder (its status, from lstat or fstat) may not hold the lock:
// only its user may put anything there. Empty when it may.
std::string folderFault(const struct stat& status, const std::string& path) {
    if (S_ISLNK(status.st_mode)) {
        return ofLogQuotedPath(path) + " is a link";
    }
    if (!S_ISDIR(status.st_mode)) {
        return ofLogQuotedPath(path) + " is not a folder";
    }
    if (status.st_uid != ::geteuid()) {
        return ofLogQuotedPath(path) + " is another user's";
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return ofLogQuotedPath(path) + " is open to other users";
    }
    return {};
}

// Why the entry at the lock's name may not be the lock: only a regular file
// of the user's, with no other name (a hard link's other name would be
// written through). Empty when it may.
std::string fileFault(const struct stat& status, const std::string& path) {
    if (S_ISLNK(status.st_mode)) {
        return ofLogQuotedPath(path) + " is a link";
    }
    if (!S_ISREG(status.st_mode)) {
        return ofLogQuotedPath(path) + " is not a regular file";
    }
    if (status.st_uid != ::geteuid()) {
        return ofLogQuotedPath(path) + " is another user's";
    }
    if (status.st_nlink > 1) {
        return ofLogQuotedPath(path) + " has other names (hard links)";
    }
    return {};
}

// The folder path opened, when it is one of the user's alone; -1 and why not
// otherwise. lstat for the reason, then the descriptor's own status: what
// was looked at is what was opened.
int openOwnFolder(const std::string& path, std::string& fault) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        fault = systemError("open", path);
        return -1;
    }
    fault = folderFault(named, path);
    if (!fault.empty()) {
        return -1;
    }
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    if (folder < 0) {
        fault = systemError("open", path);
        return -1;
    }
    if (::fstat(folder, &opened) != 0 || !sameFile(named, opened) || !folderFault(opened, path).empty()) {
        ::close(folder);
        fault = ofLogQuotedPath(path) + " changed while it was opened";
        return -1;
    }
    return folder;
}

// The user's runtime folder, when it is one of the user's alone that takes
// files: unset, missing, read-only, another user's or a link, it is not.
int openRuntimeFolder(std::string& path) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        return -1;
    }
    path = runtime;
    std::string fault;
    const int folder = openOwnFolder(path, fault);
    if (folder < 0) {
        return -1;
    }
    struct stat status {};
    struct statvfs system {};
    if (::fstat(folder, &status) != 0 || (status.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR) ||
        ::fstatvfs(folder, &system) != 0 || (system.f_flag & ST_RDONLY) != 0) {
        ::close(folder);
        return -1;
    }
    return folder;
}

// Without a runtime folder: a folder of the user's own in /tmp, made here
// for the user alone. A name anybody can take: when somebody else has, the
// start goes on unclaimed (fault says why).
int openTemporaryFolder(std::string& path, std::string& fault) {
    path = "/tmp/" TAKECALLER_NAME "-" + std::to_string(::geteuid());
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        fault = systemError("make", path);
        return -1;
    }
    return openOwnFolder(path, fault);
}

// Empty when the whole of contents is in the file; else why not (a full
// disk). A short write leaves no whole line: the other start reads nothing.
std::string writeContents(int descriptor, const std::string& contents) {
    if (::ftruncate(descriptor, 0) != 0) {
        return std::strerror(errno);
    }
    const ssize_t written = ::pwrite(descriptor, contents.data(), contents.size(), 0);
    if (written < 0) {
        return std::strerror(errno);
    }
    return static_cast<std::size_t>(written) == contents.size() ? "" : "a short write";
}

InstanceLock::Running readContents(int descriptor) {
    char buffer[256];
    const ssize_t got = ::pread(descriptor, buffer, sizeof buffer - 1, 0);
    InstanceLock::Running running;
    // Only a whole line: anything less was cut short, and says nothing.
    if (got <= 0 || buffer[got - 1] != '\n') {
        return running;
    }
    std::istringstream contents(std::string(buffer, static_cast<std::size_t>(got)));
    unsigned long window = 0;
    contents >> running.pid >> window >> running.display;
    running.window = window;
    if (running.display == "-") {
        running.display.clear();
    }
    return running;
}

// How many times a start looks again for a lock file that was removed or
// replaced under it (each time a start that held it left).
constexpr int lockAttempts = 16;
}  // namespace

std::optional<FileIdentity> identifyFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::string instanceLockName(const std::string& path) {
    return TAKECALLER_NAME "-" + instanceKey(identifyFile(path), path) + ".lock";
}

InstanceLock::Held::~Held() {
    if (file >= 0) {
        // Removed while still locked: a start that locks it after this one
        // finds it gone and makes a new one.
        if (stillNamed(folder, name, file)) {
            ::unlinkat(folder, name.c_str(), 0);
        }
        ::close(file);
    }
    if (folder >= 0) {
        ::close(folder);
    }
}

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

bool InstanceLock::claim(const std::string& path, std::chrono::milliseconds patience) {
    auto claim = std::make_unique<Held>();
    std::string folderPath;
    std::string fault;
    claim->folder = openRuntimeFolder(folderPath);
    if (claim->folder < 0) {
        claim->folder = openTemporaryFolder(folderPath, fault);
    }
    if (claim->folder < 0) {
        warnUnclaimed(path, fault);
        return true;
    }
    claim->name = instanceLockName(path);
    const char* name = claim->name.c_str();
    const std::string lockPath = folderPath + "/" + claim->name;  // for what is said
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int emptyLooks = 0;
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        // What stands at the name is checked before it is opened (no FIFO,
        // device or link is ever opened), and what was opened after.
        struct stat status {};
        if (::fstatat(claim->folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            !(fault = fileFault(status, lockPath)).empty()) {
            warnUnclaimed(path, fault);
            return true;
        }
        const int descriptor = ::openat(
            claim->folder, name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        if (descriptor < 0) {
            warnUnclaimed(path, systemError("open", lockPath));
            return true;
        }
        if (::fstat(descriptor, &status) != 0) {
            fault = systemError("open", lockPath);
        } else if (status.st_nlink != 0) {  // 0: removed meanwhile, looked at again below
            fault = fileFault(status, lockPath);
        }
        if (!fault.empty()) {
            ::close(descriptor);
            warnUnclaimed(path, fault);
            return true;
        }
        for (;;) {
            // Tried each time: a first start that dies while setting up
            // leaves the file to this one.
            const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
            if (!stillNamed(claim->folder, claim->name, descriptor)) {
                break;  // a start that left removed it: look again
            }
            if (locked) {
                claim->file = descriptor;
                claim->path = lockPath;
                held = std::move(claim);
                held->publish(std::to_string(::getpid()) + " 0 -\n");
                return true;
            }
            // Held: the first start may still be setting up; its window
            // comes once it is shown. It writes its line as soon as it has
            // the lock: a file still empty a moment later will stay so (it
            // could not write, and has said why).
            holder = readContents(descriptor);
            emptyLooks = holder.pid == 0 ? emptyLooks + 1 : 0;
            if (holder.window != 0 || emptyLooks == 2 || std::chrono::steady_clock::now() >= deadline) {
                ::close(descriptor);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::close(descriptor);
    }
    warnUnclaimed(path,
                  ofLogQuotedPath(lockPath) + " was replaced " + std::to_string(lockAttempts) + " times");
    return true;
}

void InstanceLock::publishWindow(std::uintptr_t window, const std::string& display) {
    if (held) {
        held->publish(std::to_string(::getpid()) + " " + std::to_string(window) + " " +
                      (display.empty() ? "-" : display) + "\n");
    }
}

void InstanceLock::Held::publish(const std::string& line) {
    const std::string fault = writeContents(file, line);
    if (!fault.empty() && !unpublished) {
        unpublished = true;
        warnUnpublished(path, fault);
    }
}
