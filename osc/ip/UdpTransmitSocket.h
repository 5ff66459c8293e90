#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "IpEndpoint.h"

namespace ofxOsc {

// Process-wide size given to the send and receive buffers of every socket
// created while it is above 0.
void setUdpBufferSize(unsigned size);
unsigned getUdpBufferSize();

// One UDP socket connected to one destination, closed when destroyed.
//
// Written here rather than taken from oscpack: oscpack's transmit socket has
// no way to set the buffer sizes, reports nothing about a send, and cannot
// reconnect; we encode with oscpack only.
class UdpTransmitSocket {
public:
    // What the network (or this machine) answered to an earlier datagram.
    struct Answer {
        int error = 0;
        // The start of the datagram it answers, as the answer quotes it;
        // empty where the system does not say (see answersQuoteTheirDatagram).
        std::string quoted;
        // The address of the node that answered, where the system says
        // (Linux's SO_EE_OFFENDER; host byte order).
        std::optional<std::uint32_t> offender;
    };

    // Whether answers quote their datagram (Linux's error queue), so that
    // each can be told apart; elsewhere (Winsock) an answer is one error the
    // socket holds, and may keep.
    static const bool answersQuoteTheirDatagram;

    // Creates, configures and connects the socket. Throws std::runtime_error
    // "unable to create udp socket\n" or "unable to connect udp socket\n".
    UdpTransmitSocket(const IpEndpoint& destination, bool broadcast);
    ~UdpTransmitSocket();
    UdpTransmitSocket(const UdpTransmitSocket&) = delete;
    UdpTransmitSocket& operator=(const UdpTransmitSocket&) = delete;
    // Moving hands the system socket over; the old object is left closed.
    UdpTransmitSocket(UdpTransmitSocket&& other) noexcept;
    UdpTransmitSocket& operator=(UdpTransmitSocket&& other) noexcept;

    // One datagram. 0 when it went out, else the system's error code, which
    // may be an answer to an earlier datagram that this one met (then this
    // one was dropped). A connection gone stale is made anew and tried once.
    int send(const char* data, std::size_t size);

    // Takes the oldest answer to an earlier datagram off the socket (an ICMP
    // "port unreachable", "host unreachable", a failed ARP, ...); false when
    // there is none. It never blocks.
    bool takeAnswer(Answer& answer);

    // True for the answer that means nothing listens on the destination's port.
    static bool isRefusal(int error);
    // The system's words for an error code.
    static std::string describe(int error);

    const IpEndpoint& getDestination() const { return destination; }
    std::intptr_t nativeHandle() const { return handle; }

private:
    // The system's socket (a descriptor, or a Winsock SOCKET), or noHandle.
    static constexpr std::intptr_t noHandle = -1;

    // A new socket connected to the destination; throws as the constructor.
    static std::intptr_t openConnected(const IpEndpoint& destination, bool broadcast);
    static void closeNative(std::intptr_t handle);
    // The platform's part, one file per platform.
    // True for the errors that mean this socket, bound to the local address
    // chosen at connect, can no longer reach the destination.
    static bool isStaleConnection(int error);

    IpEndpoint destination;
    bool broadcast = false;
    std::intptr_t handle = noHandle;
};

}  // namespace ofxOsc
