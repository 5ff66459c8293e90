#include "ofxOscSender.h"

#include <oscpack/osc/OscOutboundPacketStream.h>

#include <memory>
#include <stdexcept>

#include "hostMistakes.h"
#include "ofFrameRequests.h"
#include "ofLog.h"
#include "ofxOscPacket.h"

namespace {
const char* const moduleName = ofxOscSender::moduleName;

// When, after a send, the socket is looked at for an answer to it: often at
// first (a refusal from the local network takes a millisecond or so), then
// less, up to the end of the watch.
constexpr std::chrono::milliseconds answerChecks[] = {
    std::chrono::milliseconds(5),   std::chrono::milliseconds(20),  std::chrono::milliseconds(50),
    std::chrono::milliseconds(100), std::chrono::milliseconds(200), std::chrono::milliseconds(350),
    std::chrono::milliseconds(500), ofxOscSender::answerWatch};

bool isDigitsAndDots(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
}

std::string quoted(const std::string& host) { return "\"" + ofLogEscape(host) + "\""; }

// Where 0.0.0.0 is nowhere, the warnings that name it say so.
std::string zeroAddressCaveat() {
    return ofxOsc::zeroAddressIsThisMachine
               ? std::string()
               : std::string(" (") + ofxOsc::systemName + " sends nothing there: the commands go nowhere)";
}

void logNotSent(const std::string& command, const std::string& reason) {
    ofLogError(moduleName, "sendMessage(): \"" + ofLogEscape(command) + "\" not sent: " + reason);
}

void warnNotFound(const std::string& host) {
    // Still connected, as 0.0.0.0 (this machine on Linux, nowhere on
    // Windows), but the user learns why the recorders hear nothing.
    const std::string mistake = ofxOsc::likelyHostMistake(host);
    ofLogWarning(moduleName, "setup(): host " + quoted(host) + " not found" +
                                 (mistake.empty() ? "" : " (" + mistake + ")") + ", sending to 0.0.0.0" +
                                 zeroAddressCaveat());
}

// Says what the user would not otherwise see about where the commands go.
void warnAboutAddress(const std::string& host, std::uint32_t address) {
    // The lookup reads "010" as octal 8 and "127.1" as 127.0.0.1.
    const std::string dotted = ofxOsc::toDottedString(address);
    if (isDigitsAndDots(host) && dotted != host) {
        ofLogWarning(moduleName, "setup(): host " + quoted(host) + " is read as " + dotted);
    }
    if (address == ofxOsc::limitedBroadcastAddress) {
        const std::string outcome =
            ofxOsc::zeroAddressIsThisMachine ? ": the commands go to this machine only" : zeroAddressCaveat();
        ofLogWarning(moduleName, "setup(): the limited broadcast address 255.255.255.255 (host " +
                                     quoted(host) + ") is sent to 0.0.0.0" + outcome +
                                     "; use the network's own broadcast address (its host part all ones) to "
                                     "reach the recorders");
    }
}
}  // namespace

void ofxOscSender::setup(const std::string& host, int port) {
    if (ofxOsc::getUdpBufferSize() == 0) {
        ofxOsc::setUdpBufferSize(defaultUdpBufferSize);
    }
    hasTarget = true;
    this->host = host;
    this->port = port;
    address = 0;
    addressKnown = false;
    saidNotFound = false;
    if (host.empty() || isDigitsAndDots(host)) {
        // Answered by the system's lookup itself, which asks no name server
        // for them (Windows answers the empty name with this computer's).
        lookups.reset();
        addressKnown = ofxOsc::lookUpHostAddress(host, address);
        if (!addressKnown) {
            address = 0;
            warnNotFound(host);
        }
    } else {
        lookups.emplace(host);
        lookups->lookUp();
        const std::optional<ofxOsc::NameLookups::Answer> answer = lookups->takeAnswer(setupLookupWait);
        if (!answer) {
            // The window shows now, saying so; the answer connects the sender when it comes.
            ofLogWarning(moduleName, "setup(): no answer yet for host " + quoted(host) +
                                         " (is the name server reachable?), sending to 0.0.0.0" +
                                         zeroAddressCaveat() + " until it is found");
            saidNotFound = true;
        } else if (!answer->found) {
            warnNotFound(host);
            saidNotFound = true;
        } else {
            address = answer->address;
            addressKnown = true;
        }
    }
    if (addressKnown) {
        warnAboutAddress(host, address);
    }
    connectTo(address);
}

void ofxOscSender::connectTo(std::uint32_t newAddress) {
    // Connected first: a failure leaves the old socket in place.
    ofxOsc::UdpTransmitSocket connected(ofxOsc::destinationFor(newAddress, port), broadcast);
    socket = std::move(connected);
}

void ofxOscSender::takeLookupAnswer(std::chrono::milliseconds timeout) {
    const std::optional<ofxOsc::NameLookups::Answer> answer = lookups->takeAnswer(timeout);
    if (!answer) {
        return;
    }
    if (!answer->found) {
        // A name server that has lost the name never takes away the address it had.
        if (!addressKnown && !saidNotFound) {
            warnNotFound(host);
            saidNotFound = true;
        }
        return;
    }
    if (addressKnown && answer->address == address && socket) {
        return;
    }
    try {
        connectTo(answer->address);
    } catch (const std::runtime_error&) {
        return;  // the next answer, or the next press, tries again
    }
    address = answer->address;
    addressKnown = true;
    saidNotFound = false;
    ofLogNotice(moduleName, "setup(): host " + quoted(host) + " is now " + ofxOsc::toDottedString(address));
    warnAboutAddress(host, address);
}

void ofxOscSender::lookUpAgain() {
    if (lookups) {
        lookups->lookUp();
    }
}

void ofxOscSender::notGotThrough(Outcome outcome) {
    lastOutcome = outcome;
    ofCancelWatch(this);
    lookUpAgain();
}

ofxOscSender::~ofxOscSender() { ofCancelWatch(this); }

bool ofxOscSender::watchForAnswer(void* sender) {
    return static_cast<ofxOscSender*>(sender)->watchForAnswer();
}

bool ofxOscSender::watchForAnswer() {
    if (!socket) {
        return false;
    }
    if (!sentAt) {
        sentAt = Clock::now();
    }
    const int error = socket->takeAnswerError();
    if (error != 0) {
        if (ofxOsc::UdpTransmitSocket::isRefusal(error)) {
            const ofxOsc::IpEndpoint& destination = socket->getDestination();
            ofLogWarning(moduleName, "sendMessage(): \"" + ofLogEscape(lastAddress) + "\" refused by " +
                                         ofxOsc::toDottedString(destination.address) + ":" +
                                         std::to_string(destination.port) +
                                         " (nothing listens on that port)");
            notGotThrough(Outcome::refused);
        } else {
            logNotSent(lastAddress, ofxOsc::UdpTransmitSocket::describe(error));
            notGotThrough(Outcome::notSent);
        }
        return true;
    }
    const Clock::duration since = Clock::now() - *sentAt;
    for (const std::chrono::milliseconds check : answerChecks) {
        if (since < check) {
            ofWatchAt(*sentAt + check, watchForAnswer, this);
            return false;
        }
    }
    return false;  // the watch is over
}

std::string ofxOscSender::getProblem() {
    if (lookups) {
        takeLookupAnswer(std::chrono::milliseconds(0));
    }
    if (hostHasNoAddress()) {
        return "host not found";
    }
    if (!socket) {
        return "not connected";
    }
    switch (lastOutcome) {
        case Outcome::notSent:
            return lastAddress + " not sent";
        case Outcome::refused:
            return lastAddress + " refused";
        case Outcome::sent:
            break;
    }
    return {};
}

void ofxOscSender::sendMessage(const ofxOscMessage& message, bool wrapInBundle) {
    // (The last send's answer is left to the frames: a press costs no more
    // than its own send.)
    if (lookups) {
        takeLookupAnswer(std::chrono::milliseconds(0));
    }
    lastAddress = message.getAddress();
    if (lookups && !addressKnown) {
        // The name may have come since (a hosts file edited, a name server
        // back): a fresh look, for a moment only.
        lookups->lookUp();
        takeLookupAnswer(pressLookupWait);
    }
    if (!socket && hasTarget) {
        // Set up before the network was (at login, say): each press tries
        // again, so the first one that finds the network is sent.
        try {
            connectTo(address);
        } catch (const std::runtime_error&) {
        }
    }
    if (!socket) {
        ofLogError(moduleName, "trying to send before setup");
        notGotThrough(Outcome::notSent);
        return;
    }
    const std::size_t needed = ofxOscPacket::size(message, wrapInBundle);
    if (needed <= stackPacketSize) {
        char buffer[stackPacketSize];
        encodeAndSend(buffer, sizeof buffer, message, wrapInBundle);
        return;
    }
    // Kept for a caller's longer address (this program's never are): the full
    // buffer, from the heap so the stack stays small.
    const std::unique_ptr<char[]> buffer(new char[packetBufferSize]);
    encodeAndSend(buffer.get(), packetBufferSize, message, wrapInBundle);
}

void ofxOscSender::encodeAndSend(char* buffer, std::size_t capacity, const ofxOscMessage& message,
                                 bool wrapInBundle) {
    osc::OutboundPacketStream packet(buffer, capacity);
    ofxOscPacket::encode(packet, message, wrapInBundle);
    const std::string reason = socket->send(packet.Data(), packet.Size());
    if (!reason.empty()) {
        // The window has toggled; the user must learn the recorders did not.
        logNotSent(message.getAddress(), reason);
        notGotThrough(Outcome::notSent);
        return;
    }
    // The watch begins at the main loop's next turn, right after this
    // press's event, and its clock with it: the press itself reads no clock.
    lastOutcome = Outcome::sent;
    sentAt.reset();
    ofWatchAt(Clock::time_point::min(), watchForAnswer, this);
}
