#pragma once

#include <cstdint>
#include <string>

namespace ofxOsc {

// An IPv4 destination, both parts in host byte order.
struct IpEndpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// 255.255.255.255, the limited broadcast address, which the socket layer
// takes as its marker for "any address"; and its marker for "any port".
constexpr std::uint32_t limitedBroadcastAddress = 0xFFFFFFFFu;
constexpr int anyPort = -1;

// The destination a socket connects to for a looked-up address and a port
// argument: the any-address marker (limitedBroadcastAddress) becomes
// 0.0.0.0, the any-port marker port 0, and any other port keeps its low 16
// bits.
IpEndpoint destinationFor(std::uint32_t lookedUpAddress, int port);

// Dotted form, for messages and tests.
std::string toDottedString(std::uint32_t address);

}  // namespace ofxOsc
