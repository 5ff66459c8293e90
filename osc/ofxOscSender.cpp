#include "ofxOscSender.h"

#include <oscpack/osc/OscOutboundPacketStream.h>

#include <memory>

#include "ofLog.h"
#include "ofxOscPacket.h"

namespace {
const char* const moduleName = "ofxOscSender";
}

void ofxOscSender::setup(const std::string& host, int port) {
    if (ofxOsc::getUdpBufferSize() == 0) {
        ofxOsc::setUdpBufferSize(defaultUdpBufferSize);
    }
    std::uint32_t address = 0;
    if (!ofxOsc::lookUpHostAddress(host, address)) {
        // Still connected, as 0.0.0.0 (this machine), but the user learns why
        // the recorders hear nothing.
        ofLogWarning(moduleName, "setup(): host \"" + ofLogEscape(host) + "\" not found, sending to 0.0.0.0");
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
    // Rare large packets: the full buffer, from the heap so the stack stays small.
    const std::unique_ptr<char[]> buffer(new char[packetBufferSize]);
    encodeAndSend(buffer.get(), packetBufferSize, message, wrapInBundle);
}

void ofxOscSender::encodeAndSend(char* buffer, std::size_t capacity, const ofxOscMessage& message,
                                 bool wrapInBundle) {
    osc::OutboundPacketStream packet(buffer, capacity);
    ofxOscPacket::encode(packet, message, wrapInBundle);
    socket->send(packet.Data(), packet.Size());
}
