#pragma once

#include <cstddef>
#include <cstdint>

#include "IpEndpoint.h"
#include "NetworkingUtils.h"

namespace ofxOsc {

// Process-wide size given to the send and receive buffers of every socket
// created while it is above 0.
void setUdpBufferSize(unsigned size);
unsigned getUdpBufferSize();

// One UDP socket connected to one destination, closed when destroyed.
//
// Written here rather than taken from oscpack: oscpack's transmit socket has
// no way to set the buffer sizes, and we encode with oscpack only.
class UdpTransmitSocket {
public:
    // Creates, configures and connects the socket. Throws std::runtime_error
    // "unable to create udp socket\n" or "unable to connect udp socket\n".
    UdpTransmitSocket(const IpEndpoint& destination, bool broadcast);
    ~UdpTransmitSocket();
    UdpTransmitSocket(const UdpTransmitSocket&) = delete;
    UdpTransmitSocket& operator=(const UdpTransmitSocket&) = delete;
    // Moving hands the system socket over; the old object is left closed.
    UdpTransmitSocket(UdpTransmitSocket&& other) noexcept;
    UdpTransmitSocket& operator=(UdpTransmitSocket&& other) noexcept;

    // One datagram. Failures are not reported.
    void send(const char* data, std::size_t size);

    std::intptr_t nativeHandle() const { return handle; }

private:
    // The system's socket (a descriptor, or a Winsock SOCKET), or noHandle.
    static constexpr std::intptr_t noHandle = -1;
    void closeHandle();

    NetworkInitializer network;
    std::intptr_t handle = noHandle;
};

}  // namespace ofxOsc
