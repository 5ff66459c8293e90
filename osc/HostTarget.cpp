#include "HostTarget.h"

#include <algorithm>

#include "hostMistakes.h"
#include "senderLines.h"

namespace lines = senderLines;
using Operation = senderLines::Operation;

namespace {
lines::NotFoundWhy notFoundWhy(const ofxOsc::HostNameResolver::Answer& answer) {
    return answer.found ? lines::NotFoundWhy::zeroAnswer : lines::NotFoundWhy::unknown;
}

// The newest answer, its addresses without 0.0.0.0 (a blocked name's answer, no recorder's).
std::optional<ofxOsc::HostNameResolver::Answer> takeRecorderAddresses(ofxOsc::HostNameResolver& resolver) {
    std::optional<ofxOsc::HostNameResolver::Answer> answer = resolver.takeAnswer();
    if (answer) {
        ofxOsc::HostAddresses& addresses = answer->addresses;
        addresses.erase(std::remove(addresses.begin(), addresses.end(), 0u), addresses.end());
    }
    return answer;
}
}  // namespace

void HostTarget::sayWhichOfSeveral(Operation operation, std::size_t count) {
    if (count > 1 && !severalAddressesSaid) {
        severalAddressesSaid = true;
        lines::oneOfSeveral(operation, host, count, currentAddress);
    }
}

void HostTarget::setup(const std::string& host) {
    this->host = host;
    currentAddress = 0;
    hostState = State::found;
    followUpLookupAt.reset();
    severalAddressesSaid = false;
    const bool tooLongForAName = ofxOsc::isTooLongForAName(host);
    if (host.empty() || tooLongForAName || ofxOsc::isLiteralAddress(host)) {
        // Answered by the system's lookup itself, which asks no name server
        // for them (Windows answers the empty name with this computer's);
        // a text too long for a name is not even given to it.
        resolver.reset();
        if (tooLongForAName || !ofxOsc::lookUpLiteralAddress(host, currentAddress)) {
            currentAddress = 0;
            hostState = State::notFound;
            lines::hostNotFound(Operation::setup, host, lines::NotFoundWhy::unknown);
        }
    } else {
        resolver.emplace(host, services.resolve, services.wake);
        resolver->waitFor(resolver->lookUp(), services.setupWait);
        const std::optional<ofxOsc::HostNameResolver::Answer> answer = takeRecorderAddresses(*resolver);
        if (!answer) {
            // The window shows now, saying so; the answer connects the sender when it comes.
            lines::noAnswerYet(host);
            hostState = State::lookingUp;
        } else if (answer->addresses.empty()) {
            lines::hostNotFound(Operation::setup, host, notFoundWhy(*answer));
            hostState = State::notFound;
        } else {
            currentAddress = answer->addresses.front();
            sayWhichOfSeveral(Operation::setup, answer->addresses.size());
        }
    }
    if (hostState == State::found) {
        lines::aboutAddress(Operation::setup, host, currentAddress);
    }
}

HostTarget::Change HostTarget::takeLookupAnswer(Operation operation) {
    const std::optional<ofxOsc::HostNameResolver::Answer> answer = takeRecorderAddresses(*resolver);
    if (!answer) {
        return Change::none;
    }
    const ofxOsc::HostAddresses& addresses = answer->addresses;
    if (addresses.empty()) {
        // A name server that has lost the name never takes away the address it had.
        if (hostState != State::found) {
            if (hostState == State::lookingUp) {
                lines::hostNotFound(operation, host, notFoundWhy(*answer));
            }
            hostState = State::notFound;
        }
        return Change::none;
    }
    // One recorder per name: while the address in use is still one of the
    // name's (a round-robin name server rotates their order), every command
    // goes on to it, so that no take is started on one machine and stopped
    // on another.
    if (hostState == State::found &&
        std::find(addresses.begin(), addresses.end(), currentAddress) != addresses.end()) {
        sayWhichOfSeveral(operation, addresses.size());
        return Change::confirmed;
    }
    currentAddress = addresses.front();
    hostState = State::found;
    lines::hostIsNow(operation, host, currentAddress);
    sayWhichOfSeveral(operation, addresses.size());
    lines::aboutAddress(operation, host, currentAddress);
    return Change::moved;
}

HostTarget::Change HostTarget::beforePress() {
    if (!resolver) {
        return Change::none;
    }
    const Change change = takeLookupAnswer(Operation::sendMessage);
    if (hostState == State::found) {
        return change;
    }
    // The name may have come since (a hosts file edited, a name server
    // back): a fresh look of its own, for a moment only. Once a press has
    // waited in vain, the presses right after it (a burst of clicks) wait
    // only as long as a hosts file takes to answer.
    const Clock::time_point now = services.now();
    const bool inBurst = lastVainPressWait && now - *lastVainPressWait < pressLookupCover;
    const ofxOsc::HostNameResolver::LookupId lookup = resolver->lookUp();
    if (!resolver->waitFor(lookup, inBurst ? services.pressWait / 10 : services.pressWait)) {
        lastVainPressWait = now;
    }
    return takeLookupAnswer(Operation::sendMessage);
}

bool HostTarget::afterPress() {
    // The name is followed, off the press path: the next press goes to
    // where it points by then (a recorder given a new address is found even
    // when its old one answers nothing).
    if (!resolver || hostState != State::found || followUpLookupAt) {
        return false;
    }
    followUpLookupAt = services.now() + followUpLookupDelay;
    return true;
}

void HostTarget::lookUpAgain() {
    if (resolver && !resolver->isPending()) {
        resolver->lookUp();
    }
}

HostTarget::Change HostTarget::tick(Clock::time_point now) {
    if (!resolver) {
        return Change::none;
    }
    const Change change = takeLookupAnswer(Operation::tick);
    if (followUpLookupAt && now >= *followUpLookupAt) {
        followUpLookupAt.reset();
        lookUpAgain();
    }
    return change;
}

HostTarget::Clock::time_point HostTarget::nextDue() const {
    return followUpLookupAt ? *followUpLookupAt : Clock::time_point::max();
}
