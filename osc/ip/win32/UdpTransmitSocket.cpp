#include "../UdpTransmitSocket.h"

#include <winsock2.h>

#include <stdexcept>

namespace ofxOsc {

UdpTransmitSocket::UdpTransmitSocket(const IpEndpoint& destination, bool broadcast) {
    const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket == INVALID_SOCKET) {
        throw std::runtime_error("unable to create udp socket\n");
    }
    const unsigned bufferSize = getUdpBufferSize();
    if (bufferSize > 0) {
        const int size = static_cast<int>(bufferSize);
        ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size);
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(destination.address);
    address.sin_port = htons(destination.port);

    const int broadcastOption = broadcast ? 1 : 0;
    ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&broadcastOption),
                 sizeof broadcastOption);

    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        ::closesocket(socket);
        throw std::runtime_error("unable to connect udp socket\n");
    }
    handle = static_cast<std::intptr_t>(socket);
}

void UdpTransmitSocket::closeHandle() {
    if (handle != noHandle) {
        ::closesocket(static_cast<SOCKET>(handle));
        handle = noHandle;
    }
}

void UdpTransmitSocket::send(const char* data, std::size_t size) {
    const SOCKET socket = static_cast<SOCKET>(handle);
    // An ICMP error left by an earlier datagram (WSAECONNRESET on Windows)
    // can fail this send: it goes out once more, as on every platform.
    if (::send(socket, data, static_cast<int>(size), 0) == SOCKET_ERROR) {
        ::send(socket, data, static_cast<int>(size), 0);
    }
}

}  // namespace ofxOsc
