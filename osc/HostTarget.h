#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ip/HostNameResolver.h"
#include "ip/NetworkingUtils.h"
#include "ofLoopListener.h"
#include "senderLines.h"

// Where a sender's commands go: the address of its host. A literal address
// (or the empty host) is read at once, a text too long for a name is never
// looked up, and a name is looked up off the main thread: at set-up, before
// a press while it has no address, and again after every press, so that a
// recorder that moves is followed. It owns no socket: it tells its sender
// when the address it has found calls for one. A name with several
// addresses keeps its commands on one of them for as long as it has it.
class HostTarget {
public:
    using Clock = ofLoopListener::Clock;

    // The longest that set-up, and then a press, waits for a lookup of the
    // host name; the lookup goes on without them.
    static constexpr std::chrono::milliseconds setupLookupWait{1000};
    static constexpr std::chrono::milliseconds pressLookupWait{100};
    // For this long after a press waited in vain, a press waits a tenth of
    // pressLookupWait: a burst of clicks is not held by a silent name server.
    static constexpr std::chrono::milliseconds pressLookupCover{1000};
    // How long after a press to a name it is looked up again: past the
    // moment its datagram is delivered, so that no thread is started while
    // a recorder on this machine is being woken.
    static constexpr std::chrono::milliseconds followUpLookupDelay{5};

    enum class State { found, lookingUp, notFound };

    // What the target takes from its surroundings: the clock, the name
    // resolver, how a lookup's answer wakes the main loop, and how long it
    // waits for a lookup. Tests hand in their own.
    struct Services {
        Clock::time_point (*now)() = Clock::now;
        ofxOsc::NameResolver resolve = ofxOsc::resolveHostName;
        void (*wake)() = ofWakeMainLoop;
        std::chrono::milliseconds setupWait = setupLookupWait;
        std::chrono::milliseconds pressWait = pressLookupWait;
    };

    // What a lookup's answer asks of the sender: nothing; a socket to the
    // same address if it has none (confirmed); one to the new address (moved).
    enum class Change { none, confirmed, moved };

    explicit HostTarget(const Services& services) : services(services) {}

    // Takes a new host: reads a literal address at once, waits for a name
    // at most setupWait, and says what the user would not otherwise see.
    void setup(const std::string& host);

    // The host's address (host byte order), or 0 while it has none.
    std::uint32_t address() const { return currentAddress; }
    State state() const { return hostState; }

    // Right before a press is sent: takes the newest answer, and while the
    // host has no address looks it up afresh, for a moment only.
    Change beforePress();
    // Right after a press is sent: true when a lookup is now due, at
    // nextDue(), for which the sender must be ticked.
    bool afterPress();
    // The recorder may have moved (the network answered a command): the
    // name is looked up again.
    void lookUpAgain();

    // The main loop's part: takes the answers that came, starts the lookup
    // after a press when it is due.
    Change tick(Clock::time_point now);
    // When the lookup after a press is due; time_point::max() when none is.
    Clock::time_point nextDue() const;

private:
    Change takeLookupAnswer(senderLines::Operation operation);
    // The first time the name has several addresses, says which one is used.
    void sayWhichOfSeveral(senderLines::Operation operation, std::size_t count);

    Services services;
    std::string host;
    // For a host name, its lookups; none for a literal address or the empty host.
    std::optional<ofxOsc::HostNameResolver> resolver;
    std::uint32_t currentAddress = 0;
    State hostState = State::found;
    // When a press last waited for its lookup in vain.
    std::optional<Clock::time_point> lastVainPressWait;
    // When the name is looked up again after a press (none due: empty).
    std::optional<Clock::time_point> followUpLookupAt;
    bool severalAddressesSaid = false;
};
