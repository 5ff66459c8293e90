#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "LookupThread.h"

namespace ofxOsc {

// The lookups of one host name, each on a thread of its own, and the
// answers they give. The newest answer wins: taking one drops every lookup
// started before it, so a stale answer that comes late is never used.
class HostNameResolver {
public:
    struct Answer {
        bool found;
        HostAddresses addresses;  // none when not found
    };
    using LookupId = std::uint64_t;

    // answered is called on a lookup's thread when it has its answer.
    HostNameResolver(std::string name, NameResolver resolve, void (*answered)());

    // Starts a fresh lookup (it sees a hosts file changed since the last).
    // The newest always runs: past maxPendingLookups, the oldest still
    // waiting is abandoned. Only while maxRunningLookups threads of the
    // process are still waiting on a name server is it held back, and it
    // starts at the first call here once one has ended.
    LookupId lookUp();

    // Waits at most timeout for that one lookup's answer; true once it has one.
    bool waitFor(LookupId id, std::chrono::milliseconds timeout);

    // The newest answer that has come in since the last taken; nothing when none has.
    std::optional<Answer> takeAnswer();

    // True while a lookup (started or held back) has not answered.
    bool isPending();

    // Lookups kept waiting for their answers, and lookup threads of the
    // process at most: a name server that never answers keeps each thread
    // for as long as its time-outs say (10 s by default, minutes if set so).
    static constexpr std::size_t maxPendingLookups = 8;
    static constexpr int maxRunningLookups = 32;

private:
    struct Lookup {
        LookupId id;
        std::unique_ptr<LookupThread> thread;  // nullptr while held back
    };
    void startHeldBack();

    std::string name;
    NameResolver resolve;
    void (*answered)();
    LookupId lastId = 0;
    std::deque<Lookup> lookups;  // oldest first
};

}  // namespace ofxOsc
