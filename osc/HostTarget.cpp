#include "HostTarget.h"

#include "hostMistakes.h"
#include "senderLines.h"

namespace lines = senderLines;
using Operation = senderLines::Operation;

namespace {
lines::NotFoundWhy notFoundWhy(const ofxOsc::HostNameResolver::Answer& answer) {
    return answer.found ? lines::NotFoundWhy::zeroAnswer : lines::NotFoundWhy::unknown;
}
}  // namespace

void HostTarget::setup(const std::string& host) {
    this->host = host;
    currentAddress = 0;
    hostState = State::found;
    followUpLookupAt.reset();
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
        const std::optional<ofxOsc::HostNameResolver::Answer> answer = resolver->takeAnswer();
        if (!answer) {
            // The window shows now, saying so; the answer connects the sender when it comes.
            lines::noAnswerYet(host);
            hostState = State::lookingUp;
        } else if (!answer->found || answer->address == 0) {
            lines::hostNotFound(Operation::setup, host, notFoundWhy(*answer));
            hostState = State::notFound;
        } else {
            currentAddress = answer->address;
        }
    }
    if (hostState == State::found) {
        lines::aboutAddress(Operation::setup, host, currentAddress);
    }
}

HostTarget::Change HostTarget::takeLookupAnswer(Operation operation) {
    const std::optional<ofxOsc::HostNameResolver::Answer> answer = resolver->takeAnswer();
    if (!answer) {
        return Change::none;
    }
    if (!answer->found || answer->address == 0) {
        // A name server that has lost the name never takes away the address it had.
        if (hostState != State::found) {
            if (hostState == State::lookingUp) {
                lines::hostNotFound(operation, host, notFoundWhy(*answer));
            }
            hostState = State::notFound;
        }
        return Change::none;
    }
    if (hostState == State::found && answer->address == currentAddress) {
        return Change::confirmed;
    }
    currentAddress = answer->address;
    hostState = State::found;
    lines::hostIsNow(operation, host, currentAddress);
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
        if (!resolver->isPending()) {
            resolver->lookUp();
        }
    }
    return change;
}

HostTarget::Clock::time_point HostTarget::nextDue() const {
    return followUpLookupAt ? *followUpLookupAt : Clock::time_point::max();
}
