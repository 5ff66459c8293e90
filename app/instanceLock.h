#pragma once

#include <cstdint>
#include <string>

// One running takecaller per configuration file and user: a second start
// with the same file (a double-clicked launcher, a second click during a
// slow start) brings the first one's window to the front instead of opening
// a window of its own, whose state would soon disagree with the recorders'.
// A copy in another folder, with a file of its own, runs beside it.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Claims the configuration file at path (its real path) for this
    // process while it lives. False when a running takecaller of this user
    // holds it; runningPid() then names that one. Where no lock can be had
    // at all, the start goes on: true.
    bool claim(const std::string& path);

    // Lets later starts find this program's window (its native handle).
    void publishWindow(std::uintptr_t window);

    // After a failed claim: brings the running program's window to the
    // front; false when it has none yet.
    bool showRunningWindow();
    long runningPid() const { return running; }

private:
    std::intptr_t handle = -1;  // the platform's lock: a descriptor, a mapping
    long running = 0;
    std::uintptr_t runningWindow = 0;
    std::string runningDisplay;
};

// The configuration file this start reads, links resolved, for the lock.
std::string configurationRealPath();

// The lock's name for a path: the same for the same path, 16 hex digits.
std::string instanceKey(const std::string& path);
