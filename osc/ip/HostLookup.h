#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace ofxOsc {

// One lookup of a host name on a thread of its own, so that a caller waits
// only as long as it chooses to, however the name server behaves. Where the
// server keeps it waiting past the object's life, the thread finishes alone
// and tells no one.
class HostLookup {
public:
    // Starts looking host up (IPv4). Once the system answers, calls answered
    // on the lookup's thread, unless this object is gone by then. A thread
    // that cannot be started counts as a lookup answered "not found".
    HostLookup(const std::string& host, void (*answered)());
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // Waits at most timeout for the answer; true once there is one.
    bool wait(std::chrono::milliseconds timeout);

    // Once answered: whether the host was found, and its first address (host byte order).
    bool found() const;
    std::uint32_t address() const;

    // What the lookup's thread and this object share; the platform's file
    // defines it and frees it when the last of the two lets go.
    struct Shared;

private:
    Shared* shared;
};

}  // namespace ofxOsc
