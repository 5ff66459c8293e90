/*
 * Turns a looked-up address and an int port into the pair a socket connects to, and writes
 * addresses as text.
 */
#include "IpEndpoint.h"

namespace ofxOsc {

IpEndpoint destinationFor(std::uint32_t lookedUpAddress, int port) {
    IpEndpoint destination;
    destination.address = lookedUpAddress == limitedBroadcastAddress ? 0 : lookedUpAddress;
    // Port 65537 becomes 1; -1 is caught first, as its low 16 bits would give 65535.
    destination.port =
        port == anyPort ? 0 : static_cast<std::uint16_t>(static_cast<unsigned>(port) & 0xFFFFu);
    return destination;
}

std::string toDottedString(std::uint32_t address) {
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

}  // namespace ofxOsc
