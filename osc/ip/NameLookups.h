#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "HostLookup.h"

namespace ofxOsc {

// The lookups of one host name made so far, each on a thread of its own,
// and the answers they give. The newest answer wins: taking one drops every
// lookup started before it, so a stale answer that comes late is never used.
class NameLookups {
public:
    struct Answer {
        bool found;
        std::uint32_t address;  // host byte order; 0 when not found
    };

    explicit NameLookups(std::string name) : name(std::move(name)) {}

    // Starts a fresh lookup (it sees a hosts file changed since the last),
    // unless maxLookups are still waiting for their answers; then the
    // newest of them stands for it.
    void lookUp();

    // The newest answer that has come in, waiting at most timeout for the
    // newest lookup to give one; nothing when none has answered.
    std::optional<Answer> takeAnswer(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

private:
    // A name server that never answers keeps each lookup's thread for up to
    // half a minute: a few are enough to see the next answer, more would
    // only pile up threads.
    static constexpr std::size_t maxLookups = 4;

    std::string name;
    std::deque<std::unique_ptr<HostLookup>> lookups;  // oldest first
};

}  // namespace ofxOsc
