#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ofxOscMessage.h"

// The last two packets encoded, kept by what makes them: the message's
// address and whether it is wrapped in a bundle. Presses send the same two
// commands in turn, and encoding one anew through oscpack cost a third of
// what the send path adds to the send() itself (bench/send_bench). Sound
// because a message here carries no arguments and a bundle's time tag is
// always "immediately": the address and the bundle flag are the packet.
class RecentPackets {
public:
    // The largest packet kept; a longer one is encoded by the caller each time.
    static constexpr std::size_t packetCapacity = 256;

    // The message's packet, kept from before or encoded now (the older of the
    // two kept then makes room); empty when it is longer than packetCapacity.
    std::string_view packetFor(const ofxOscMessage& message, bool wrapInBundle);

private:
    struct Kept {
        std::string address;
        bool wrapInBundle = false;
        std::size_t size = 0;  // 0: nothing kept here
        std::array<char, packetCapacity> bytes{};
    };
    std::array<Kept, 2> kept{};
    std::size_t newest = 0;
};
