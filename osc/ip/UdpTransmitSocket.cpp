#include "UdpTransmitSocket.h"

#include <stdexcept>

// The parts of the transmit socket that no platform changes: when to try a
// datagram again and when to connect anew. Creating, sending and closing
// live in the platform's folder.
namespace ofxOsc {

namespace {
unsigned udpBufferSize = 0;
}

void setUdpBufferSize(unsigned size) { udpBufferSize = size; }

unsigned getUdpBufferSize() { return udpBufferSize; }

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

std::string UdpTransmitSocket::send(const char* data, std::size_t size) {
    int error = sendOnce(handle, data, size);
    if (error == 0) {
        return {};
    }
    // A connected UDP socket reports a hard ICMP error left by an earlier
    // datagram ("port unreachable", "administratively prohibited", ...) on
    // this send, and drops this datagram. The error belongs to the past one,
    // so this one goes out again, once, whatever the error was.
    error = sendOnce(handle, data, size);
    if (error == 0) {
        return {};
    }
    if (isStaleConnection(error)) {
        // The machine's address changed (a new lease, another network) since
        // connect chose the local one: a new socket to the same address,
        // with no new lookup, picks the current one.
        try {
            const std::intptr_t fresh = openConnected(destination, broadcast);
            closeNative(handle);
            handle = fresh;
        } catch (const std::runtime_error&) {
            return describe(error);
        }
        error = sendOnce(handle, data, size);
    }
    return error == 0 ? std::string() : describe(error);
}

}  // namespace ofxOsc
