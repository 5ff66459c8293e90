#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
// no way to set the buffer sizes, reports nothing about a send, and cannot
// reconnect; we encode with oscpack only.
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

    // One datagram, tried again as needed (see the definition). Returns the
    // system's reason when it could not be sent, empty when it was.
    std::string send(const char* data, std::size_t size);

    // The error an answer to an earlier datagram left on the socket (an ICMP
    // "port unreachable", say), taken off it; 0 when there is none.
    int takeAnswerError() { return pendingError(handle); }
    // True for the answer that means nothing listens on the destination's port.
    static bool isRefusal(int error);
    // The system's words for an error code.
    static std::string describe(int error);

    const IpEndpoint& getDestination() const { return destination; }
    std::intptr_t nativeHandle() const { return handle; }

private:
    // The system's socket (a descriptor, or a Winsock SOCKET), or noHandle.
    static constexpr std::intptr_t noHandle = -1;

    // The platform's part, one file per platform.
    // A new socket connected to the destination; throws as the constructor.
    static std::intptr_t openConnected(const IpEndpoint& destination, bool broadcast);
    static void closeNative(std::intptr_t handle);
    // 0 when the datagram went out, else the system's error code.
    static int sendOnce(std::intptr_t handle, const char* data, std::size_t size);
    // True for the errors that mean this socket, bound to the local address
    // chosen at connect, can no longer reach the destination.
    static bool isStaleConnection(int error);
    static int pendingError(std::intptr_t handle);

    NetworkInitializer network;
    IpEndpoint destination;
    bool broadcast = false;
    std::intptr_t handle = noHandle;
};

}  // namespace ofxOsc
