#pragma once

#include <cstddef>
#include <string>

#include "ofxOscMessage.h"

namespace osc {
class OutboundPacketStream;
}

// The OSC encoding of one message, optionally wrapped in a bundle with the
// immediate time tag. Kept apart from the sender so it can be measured alone.
namespace ofxOscPacket {

// Bytes needed for the encoded packet.
std::size_t size(const ofxOscMessage& message, bool wrapInBundle);

// Appends the packet to an empty stream.
void encode(osc::OutboundPacketStream& stream, const ofxOscMessage& message, bool wrapInBundle);

// The address of the (first) message in a packet, or of the start of one as
// an answer from the network quotes it; empty when it cannot be read.
std::string addressOf(const std::string& packet);

}  // namespace ofxOscPacket
