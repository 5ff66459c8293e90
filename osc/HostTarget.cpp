#include "HostTarget.h"

#include <algorithm>

#include "hostMistakes.h"
#include "ofLog.h"
#include "ofxOscSender.h"

namespace {
const char* const moduleName = ofxOscSender::moduleName;

std::string prefixed(const char* operation, const std::string& message) {
    return std::string(operation) + "(): " + message;
}

// Where 0.0.0.0 is nowhere, the warnings that name it say so.
std::string zeroAddressCaveat() {
    return ofxOsc::zeroAddressIsThisMachine
               ? std::string()
               : std::string(" (") + ofxOsc::systemName + " sends nothing there: the commands go nowhere)";
}

// Still connected, as 0.0.0.0 (this machine on Linux, nowhere on Windows),
// but the user learns why the recorders hear nothing.
void warnNotFound(const char* operation, const std::string& host, std::string why) {
    if (why.empty()) {
        why = ofxOsc::likelyHostMistake(host);
    }
    ofLogWarning(moduleName, prefixed(operation, "host " + ofLogQuoted(host) + " not found" +
                                                     (why.empty() ? "" : " (" + why + ")") +
                                                     ", sending to 0.0.0.0" + zeroAddressCaveat()));
}

// A name server that blocks a name (a DNS filter) answers 0.0.0.0 for it.
constexpr const char* zeroAnswer = "its name server answers 0.0.0.0, as a blocked name's does";

// Says what the user would not otherwise see about where the commands go.
void warnAboutAddress(const char* operation, const std::string& host, std::uint32_t address) {
    // The lookup reads "010" as octal 8 and "127.1" as 127.0.0.1.
    const std::string dotted = ofxOsc::toDottedString(address);
    if (ofxOsc::isLiteralAddress(host) && dotted != host) {
        ofLogWarning(moduleName, prefixed(operation, "host " + ofLogQuoted(host) + " is read as " + dotted));
    }
    if (address == ofxOsc::limitedBroadcastAddress) {
        const std::string outcome =
            ofxOsc::zeroAddressIsThisMachine ? ": the commands go to this machine only" : zeroAddressCaveat();
        ofLogWarning(moduleName,
                     prefixed(operation, "the limited broadcast address 255.255.255.255 (host " +
                                             ofLogQuoted(host) + ") is sent to 0.0.0.0" + outcome +
                                             "; use the network's own broadcast address (its host part all "
                                             "ones) to reach the recorders"));
    }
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

void HostTarget::sayWhichOfSeveral(const char* operation, std::size_t count) {
    if (count > 1 && !severalAddressesSaid) {
        severalAddressesSaid = true;
        ofLogNotice(moduleName,
                    prefixed(operation, "host " + ofLogQuoted(host) + " has " + std::to_string(count) +
                                            " addresses; the commands go to " +
                                            ofxOsc::toDottedString(currentAddress) +
                                            " only, for as long as the name has it"));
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
            warnNotFound("setup", host, "");
        }
    } else {
        resolver.emplace(host, services.resolve, services.wake);
        resolver->waitFor(resolver->lookUp(), services.setupWait);
        const std::optional<ofxOsc::HostNameResolver::Answer> answer = takeRecorderAddresses(*resolver);
        if (!answer) {
            // The window shows now, saying so; the answer connects the sender when it comes.
            ofLogWarning(moduleName, "setup(): no answer yet for host " + ofLogQuoted(host) +
                                         " (is the name server reachable?), sending to 0.0.0.0" +
                                         zeroAddressCaveat() + " until it is found");
            hostState = State::lookingUp;
        } else if (answer->addresses.empty()) {
            warnNotFound("setup", host, answer->found ? zeroAnswer : "");
            hostState = State::notFound;
        } else {
            currentAddress = answer->addresses.front();
            sayWhichOfSeveral("setup", answer->addresses.size());
        }
    }
    if (hostState == State::found) {
        warnAboutAddress("setup", host, currentAddress);
    }
}

HostTarget::Change HostTarget::takeLookupAnswer(const char* operation) {
    const std::optional<ofxOsc::HostNameResolver::Answer> answer = takeRecorderAddresses(*resolver);
    if (!answer) {
        return Change::none;
    }
    const ofxOsc::HostAddresses& addresses = answer->addresses;
    if (addresses.empty()) {
        // A name server that has lost the name never takes away the address it had.
        if (hostState != State::found) {
            if (hostState == State::lookingUp) {
                warnNotFound(operation, host, answer->found ? zeroAnswer : "");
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
    ofLogNotice(moduleName, prefixed(operation, "host " + ofLogQuoted(host) + " is now " +
                                                    ofxOsc::toDottedString(currentAddress)));
    sayWhichOfSeveral(operation, addresses.size());
    warnAboutAddress(operation, host, currentAddress);
    return Change::moved;
}

HostTarget::Change HostTarget::beforePress() {
    if (!resolver) {
        return Change::none;
    }
    const Change change = takeLookupAnswer("sendMessage");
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
    return takeLookupAnswer("sendMessage");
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
    const Change change = takeLookupAnswer("update");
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
