#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ofxOsc {

// A host name's IPv4 addresses (host byte order), in the system's order.
using HostAddresses = std::vector<std::uint32_t>;

// Resolves a host name to its IPv4 addresses; may wait as long as the name
// server keeps it waiting. resolveHostName is the system's; tests hand in
// their own.
using NameResolver = bool (*)(const std::string& host, HostAddresses& addresses);

// Each lookup thread's stack: the resolver's own needs, whatever the
// process's stack limit or the executable's default.
constexpr std::size_t lookupThreadStackSize = std::size_t{512} * 1024;

// One lookup of a host name on a thread of its own, so that a caller waits
// only as long as it chooses to, however the name server behaves. Where the
// server keeps it waiting past the object's life, the thread finishes alone
// and tells no one.
class LookupThread {
public:
    // Starts resolve(host). Once it answers, calls answered on the lookup's
    // thread, unless this object is gone by then. A thread that cannot be
    // started counts as a lookup answered "not found".
    LookupThread(const std::string& host, NameResolver resolve, void (*answered)());
    ~LookupThread();
    LookupThread(const LookupThread&) = delete;
    LookupThread& operator=(const LookupThread&) = delete;

    // Waits at most timeout for the answer; true once there is one.
    bool wait(std::chrono::milliseconds timeout);

    // Once answered: whether the host was found, and its addresses (taken
    // out: a second call gives none).
    bool found() const;
    HostAddresses takeAddresses();

    // Lookup threads of the process still running, those whose object is gone included.
    static int running();

    // What the lookup's thread and this object share; the platform's file
    // defines it and frees it when the last of the two lets go.
    struct Shared;

private:
    Shared* shared;
};

}  // namespace ofxOsc
