#include "ofxOscPacket.h"

#include <oscpack/osc/OscException.h>
#include <oscpack/osc/OscOutboundPacketStream.h>
#include <oscpack/osc/OscReceivedElements.h>

namespace {
// A string, its terminating zero and the zero fill to the next multiple of four.
std::size_t paddedStringSize(std::size_t characters) { return (characters + 4) & ~std::size_t{3}; }

constexpr std::size_t bundleHeaderSize = 16;  // "#bundle\0" and the time tag
constexpr std::size_t elementSizeField = 4;
}  // namespace

std::size_t ofxOscPacket::size(const ofxOscMessage& message, bool wrapInBundle) {
    const std::size_t typeTags = paddedStringSize(1);  // "," alone: no arguments
    const std::size_t body = paddedStringSize(message.getAddress().size()) + typeTags;
    return wrapInBundle ? bundleHeaderSize + elementSizeField + body : body;
}

void ofxOscPacket::encode(osc::OutboundPacketStream& stream, const ofxOscMessage& message,
                          bool wrapInBundle) {
    if (wrapInBundle) {
        stream << osc::BeginBundleImmediate;
    }
    // oscpack reserves and fills the element size itself inside a bundle.
    stream << osc::BeginMessage(message.getAddress().c_str()) << osc::EndMessage;
    if (wrapInBundle) {
        stream << osc::EndBundle;
    }
}

std::string ofxOscPacket::addressOf(const std::string& packet) {
    try {
        const osc::ReceivedPacket received(packet.data(), packet.size());
        if (received.IsMessage()) {
            return osc::ReceivedMessage(received).AddressPattern();
        }
        const osc::ReceivedBundle bundle(received);
        if (bundle.ElementCount() > 0 && bundle.ElementsBegin()->IsMessage()) {
            return osc::ReceivedMessage(*bundle.ElementsBegin()).AddressPattern();
        }
    } catch (const osc::Exception&) {
        // A quote cut short: no address to read.
    }
    return {};
}
