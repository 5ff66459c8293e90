/*
 * Answers a repeated address and bundle flag from one of two slots of already encoded bytes, and
 * encodes into a slot on a miss. The view returned points into that slot, so it holds only until a
 * later miss overwrites it.
 */
#include "RecentPackets.h"

#include <oscpack/osc/OscOutboundPacketStream.h>

#include "ofxOscPacket.h"

std::string_view RecentPackets::packetFor(const ofxOscMessage& message, bool wrapInBundle) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Kept& packet = kept[i];
        if (packet.size != 0 && packet.wrapInBundle == wrapInBundle &&
            packet.address == message.getAddress()) {
            newest = i;
            return {packet.bytes.data(), packet.size};
        }
    }
    if (ofxOscPacket::size(message, wrapInBundle) > packetCapacity) {
        return {};
    }
    // A hit sets newest too, so this picks the slot used less recently: from 1, (1 + 1) % 2 gives
    // 0.
    newest = (newest + 1) % kept.size();
    Kept& packet = kept[newest];
    packet.size = 0;  // nothing is kept here until it is whole
    osc::OutboundPacketStream stream(packet.bytes.data(), packet.bytes.size());
    ofxOscPacket::encode(stream, message, wrapInBundle);
    packet.address = message.getAddress();
    packet.wrapInBundle = wrapInBundle;
    packet.size = stream.Size();
    return {packet.bytes.data(), packet.size};
}
