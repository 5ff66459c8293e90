/*
 * Keeps a queue of lookups with rising ids and gives out the answer of the youngest one that has
 * finished. lookUp() queues, waitFor() blocks on one id, and takeAnswer() polls from the back.
 * Only the last entry can lack a thread, since a new request reuses it instead of queueing behind
 * it.
 */
#include "HostNameResolver.h"

#include <algorithm>
#include <utility>

namespace ofxOsc {

HostNameResolver::HostNameResolver(std::string name, NameResolver resolve, void (*answered)())
    : name(std::move(name)), resolve(resolve), answered(answered) {}

HostNameResolver::LookupId HostNameResolver::lookUp() {
    // A held-back lookup would start no sooner than this one: it stands for it.
    if (!lookups.empty() && !lookups.back().thread) {
        // The new id replaces the old one, so waitFor() with the earlier id now returns false.
        lookups.back().id = ++lastId;
        startHeldBack();
        return lastId;
    }
    // With 8 queued, the oldest goes and the new one makes 8 again.
    while (lookups.size() >= maxPendingLookups) {
        lookups.pop_front();  // its thread finishes alone
    }
    lookups.push_back({++lastId, nullptr});
    startHeldBack();
    return lastId;
}

void HostNameResolver::startHeldBack() {
    if (!lookups.empty() && !lookups.back().thread && LookupThread::running() < maxRunningLookups) {
        lookups.back().thread = std::make_unique<LookupThread>(name, resolve, answered);
    }
}

bool HostNameResolver::waitFor(LookupId id, std::chrono::milliseconds timeout) {
    startHeldBack();
    for (Lookup& lookup : lookups) {
        if (lookup.id == id) {
            return lookup.thread && lookup.thread->wait(timeout);
        }
    }
    return false;  // answered and taken, or abandoned
}

std::optional<HostNameResolver::Answer> HostNameResolver::takeAnswer() {
    startHeldBack();
    for (auto newest = lookups.rbegin(); newest != lookups.rend(); ++newest) {
        if (newest->thread && newest->thread->wait(std::chrono::milliseconds(0))) {
            Answer answer{newest->thread->found(), newest->thread->takeAddresses()};
            // The older ones, answered or not, could only be staler.
            lookups.erase(lookups.begin(), newest.base());
            return answer;
        }
    }
    return std::nullopt;
}

bool HostNameResolver::isPending() {
    return std::any_of(lookups.begin(), lookups.end(), [](const Lookup& lookup) {
        return !lookup.thread || !lookup.thread->wait(std::chrono::milliseconds(0));
    });
}

}  // namespace ofxOsc
