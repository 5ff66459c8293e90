#include "ofxOscSender.h"

#include <oscpack/osc/OscOutboundPacketStream.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "hostMistakes.h"
#include "ofLog.h"
#include "ofxOscPacket.h"

namespace {
const char* const moduleName = "ofxOscSender";

// Longer than this, a lookup is worth a word: the window waits for it.
constexpr double slowLookupSeconds = 1.0;

bool isDigitsAndDots(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
}

// Says what the user would not otherwise see about where the commands go.
void warnAboutLookup(const std::string& host, bool found, std::uint32_t address, double seconds) {
    const std::string quoted = "\"" + ofLogEscape(host) + "\"";
    if (seconds > slowLookupSeconds) {
        char took[32];
        std::snprintf(took, sizeof took, "%.1f", seconds);
        ofLogWarning(moduleName, "setup(): looking up host " + quoted + " took " + took +
                                     " s (a dotted address needs no lookup)");
    }
    if (!found) {
        // Still connected, as 0.0.0.0 (this machine on Linux, nowhere on
        // Windows), but the user learns why the recorders hear nothing.
        const std::string mistake = ofxOsc::likelyHostMistake(host);
        ofLogWarning(moduleName, "setup(): host " + quoted + " not found" +
                                     (mistake.empty() ? "" : " (" + mistake + ")") + ", sending to 0.0.0.0" +
                                     ofxOsc::zeroAddressCaveat);
        return;
    }
    // The lookup reads "010" as octal 8 and "127.1" as 127.0.0.1.
    const std::string dotted = ofxOsc::toDottedString(address);
    if (isDigitsAndDots(host) && dotted != host) {
        ofLogWarning(moduleName, "setup(): host " + quoted + " is read as " + dotted);
    }
    if (address == ofxOsc::anyAddress) {
        const std::string outcome = *ofxOsc::zeroAddressCaveat == '\0'
                                        ? ": the commands go to this machine only"
                                        : ofxOsc::zeroAddressCaveat;
        ofLogWarning(moduleName, "setup(): the limited broadcast address 255.255.255.255 (host " + quoted +
                                     ") is sent to 0.0.0.0" + outcome +
                                     "; use the network's own broadcast address (its host part all ones) to "
                                     "reach the recorders");
    }
}
}  // namespace

void ofxOscSender::setup(const std::string& host, int port) {
    if (ofxOsc::getUdpBufferSize() == 0) {
        ofxOsc::setUdpBufferSize(defaultUdpBufferSize);
    }
    std::uint32_t address = 0;
    const auto began = std::chrono::steady_clock::now();
    const bool found = ofxOsc::lookUpHostAddress(host, address);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    warnAboutLookup(host, found, address, took.count());
    if (!found) {
        address = 0;
    }
    // Connected first: a failure leaves the old socket in place.
    ofxOsc::UdpTransmitSocket connected(ofxOsc::destinationFor(address, port), broadcast);
    socket = std::move(connected);
}

void ofxOscSender::sendMessage(const ofxOscMessage& message, bool wrapInBundle) {
    if (!socket) {
        ofLogError(moduleName, "trying to send before setup");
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
        ofLogError(moduleName,
                   "sendMessage(): \"" + ofLogEscape(message.getAddress()) + "\" not sent: " + reason);
    }
}
