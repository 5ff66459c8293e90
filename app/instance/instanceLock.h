#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One running takecaller per configuration file and user: a second start
// with the same file (a double-clicked launcher, a second click during a
// slow start) hands over to the first one instead of opening a window of its
// own, whose state would soon disagree with the recorders'. A copy in another
// folder, with a file of its own, runs beside it.
//
// This is the claim alone, and what the claimant publishes for later starts;
// bringing its window forward is the window system's (ofWindowActivation.h).
// Nothing another user (or another program) puts in the claim's way keeps
// the program from starting: at worst this start runs unclaimed, and says so.
class InstanceLock {
public:
    // What the running program has published.
    struct Running {
        long pid = 0;               // 0: nothing published (it could not write, and said so)
        std::uintptr_t window = 0;  // its native handle; 0 until its window is shown
        std::string display;        // where that window is (ofNativeDisplayName)
    };

    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Claims the configuration file at path (its real path) for this
    // process while it lives. False when a running takecaller of this user
    // holds it; running() then tells what that one published, after waiting
    // up to patience for its window while it is still setting up. Where no
    // lock can be had at all, the start goes on unclaimed, with a warning:
    // true.
    bool claim(const std::string& path, std::chrono::milliseconds patience);

    // Lets later starts find this program's window: call it once the window
    // is shown, never before.
    void publishWindow(std::uintptr_t window, const std::string& display);

    const Running& running() const { return holder; }

private:
    struct Held;  // the platform's claim (a locked file, a mapping), held while this lives
    std::unique_ptr<Held> held;
    Running holder;
};

// The configuration file this start reads, links resolved, for the lock.
std::string configurationRealPath();

// Which file a path names, however it is reached (links, bind mounts, a
// letter's case): device and inode, or volume serial number and file index.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};
// Nothing when no file is there (the platform's).
std::optional<FileIdentity> identifyFile(const std::string& path);

// The lock's key for a configuration: the file's identity where it exists,
// its path where it does not (a second start without a file still meets the
// first). 16 hex digits.
std::string instanceKey(const std::optional<FileIdentity>& identity, const std::string& path);

// The name of the claim on the configuration at path: the lock file's in its
// folder, the mapping's (the platform's).
std::string instanceLockName(const std::string& path);

// For a start that runs unclaimed: says so, and why.
void warnUnclaimed(const std::string& path, const std::string& reason);

// For a start that holds its claim but cannot write what later starts read
// (a full disk): says so, and why, once.
void warnUnpublished(const std::string& lockPath, const std::string& reason);
