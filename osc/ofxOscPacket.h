#pragma once

#include <cstddef>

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

}  // namespace ofxOscPacket
