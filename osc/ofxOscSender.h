#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ip/UdpTransmitSocket.h"
#include "ofxOscMessage.h"

// Sends OSC messages as UDP datagrams to one host and port.
class ofxOscSender {
public:
    // Every send assembles its packet in a buffer of this size at most;
    // oscpack refuses a larger packet with "out of buffer memory".
    static constexpr std::size_t packetBufferSize = 327680;
    // Packets up to this size are assembled on the stack: a press allocates nothing.
    static constexpr std::size_t stackPacketSize = 256;
    static constexpr unsigned defaultUdpBufferSize = 65535;

    ofxOscSender() = default;

    // Looks the host up and connects a new socket to it and the port, which
    // then replaces the old one. Throws std::runtime_error when the socket
    // cannot be created or connected; the old socket, if any, stays.
    void setup(const std::string& host, int port);

    // Encodes the message (in a bundle with the immediate time tag when
    // wrapInBundle) and sends it as one datagram. A datagram the system
    // would not send, even tried again, is logged as an error with the
    // system's reason; without a socket it logs "trying to send before setup".
    void sendMessage(const ofxOscMessage& message, bool wrapInBundle = true);

    // The connected socket, for callers that inspect it; nullptr before setup.
    const ofxOsc::UdpTransmitSocket* getSocket() const { return socket ? &*socket : nullptr; }

private:
    void encodeAndSend(char* buffer, std::size_t capacity, const ofxOscMessage& message, bool wrapInBundle);

    // Held in place, not on the heap: a press touches no memory but the sender's own.
    std::optional<ofxOsc::UdpTransmitSocket> socket;
    // Sockets are made with SO_BROADCAST on, so a directed broadcast address
    // (host part all ones) reaches every recorder on its network.
    static constexpr bool broadcast = true;
};
