#include "UdpTransmitSocket.h"

#include <stdexcept>

#include "systemSockets.h"

// The parts of the transmit socket that no platform changes: creating,
// sending, closing and when to connect anew. What the errors mean and how an
// answer is read live in the platform's folder.
namespace ofxOsc {

namespace sys = systemSockets;

namespace {
unsigned udpBufferSize = 0;
}

void setUdpBufferSize(unsigned size) { udpBufferSize = size; }

unsigned getUdpBufferSize() { return udpBufferSize; }

std::intptr_t UdpTransmitSocket::openConnected(const IpEndpoint& destination, bool broadcast) {
    const sys::Socket socket = sys::openUdp();
    if (socket == sys::invalidSocket) {
        throw std::runtime_error("unable to create udp socket\n");
    }
    const unsigned bufferSize = getUdpBufferSize();
    if (bufferSize > 0) {
        sys::setIntOption(socket, SOL_SOCKET, SO_SNDBUF, static_cast<int>(bufferSize));
        sys::setIntOption(socket, SOL_SOCKET, SO_RCVBUF, static_cast<int>(bufferSize));
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(destination.address);
    address.sin_port = htons(destination.port);

    sys::setIntOption(socket, SOL_SOCKET, SO_BROADCAST, broadcast ? 1 : 0);
    sys::reportAllAnswers(socket);

    if (!sys::connectTo(socket, address)) {
        sys::closeSocket(socket);
        throw std::runtime_error("unable to connect udp socket\n");
    }
    return static_cast<std::intptr_t>(socket);
}

void UdpTransmitSocket::closeNative(std::intptr_t handle) {
    if (handle != noHandle) {
        sys::closeSocket(sys::fromHandle(handle));
    }
}

UdpTransmitSocket::UdpTransmitSocket(const IpEndpoint& destination, bool broadcast)
    : destination(destination), broadcast(broadcast), handle(openConnected(destination, broadcast)) {}

UdpTransmitSocket::~UdpTransmitSocket() { closeNative(handle); }

UdpTransmitSocket::UdpTransmitSocket(UdpTransmitSocket&& other) noexcept
    : destination(other.destination), broadcast(other.broadcast), handle(other.handle) {
    other.handle = noHandle;
}

UdpTransmitSocket& UdpTransmitSocket::operator=(UdpTransmitSocket&& other) noexcept {
    if (this != &other) {
        closeNative(handle);
        destination = other.destination;
        broadcast = other.broadcast;
        handle = other.handle;
        other.handle = noHandle;
    }
    return *this;
}

int UdpTransmitSocket::send(const char* data, std::size_t size) {
    const int error = sys::sendBytes(sys::fromHandle(handle), data, size);
    if (error == 0 || !isStaleConnection(error)) {
        return error;
    }
    // The machine's address changed (a new lease, another network) since
    // connect chose the local one: a new socket to the same address, with no
    // new lookup, picks the current one.
    try {
        const std::intptr_t fresh = openConnected(destination, broadcast);
        closeNative(handle);
        handle = fresh;
    } catch (const std::runtime_error&) {
        return error;
    }
    return sys::sendBytes(sys::fromHandle(handle), data, size);
}

}  // namespace ofxOsc
