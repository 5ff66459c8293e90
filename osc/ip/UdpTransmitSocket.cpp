#include "UdpTransmitSocket.h"

// The parts of the transmit socket that no platform changes; creating,
// sending and closing live in the platform's folder.
namespace ofxOsc {

namespace {
unsigned udpBufferSize = 0;
}

void setUdpBufferSize(unsigned size) { udpBufferSize = size; }

unsigned getUdpBufferSize() { return udpBufferSize; }

UdpTransmitSocket::~UdpTransmitSocket() { closeHandle(); }

UdpTransmitSocket::UdpTransmitSocket(UdpTransmitSocket&& other) noexcept : handle(other.handle) {
    other.handle = noHandle;
}

UdpTransmitSocket& UdpTransmitSocket::operator=(UdpTransmitSocket&& other) noexcept {
    if (this != &other) {
        closeHandle();
        handle = other.handle;
        other.handle = noHandle;
    }
    return *this;
}

}  // namespace ofxOsc
