#include "../UdpTransmitSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ofxOsc {

std::intptr_t UdpTransmitSocket::openConnected(const IpEndpoint& destination, bool broadcast) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        throw std::runtime_error("unable to create udp socket\n");
    }
    const unsigned bufferSize = getUdpBufferSize();
    if (bufferSize > 0) {
        const int size = static_cast<int>(bufferSize);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(destination.address);
    address.sin_port = htons(destination.port);

    const int broadcastOption = broadcast ? 1 : 0;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &broadcastOption, sizeof broadcastOption);

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        ::close(fd);
        throw std::runtime_error("unable to connect udp socket\n");
    }
    return fd;
}

void UdpTransmitSocket::closeNative(std::intptr_t handle) {
    if (handle != noHandle) {
        ::close(static_cast<int>(handle));
    }
}

int UdpTransmitSocket::sendOnce(std::intptr_t handle, const char* data, std::size_t size) {
    return ::send(static_cast<int>(handle), data, size, 0) < 0 ? errno : 0;
}

bool UdpTransmitSocket::isStaleConnection(int error) {
    // Linux gives ENETUNREACH once the address the socket was bound to at
    // connect is gone (measured with a veth pair); the other two are what it
    // gives for an address that left while a route stays.
    return error == ENETUNREACH || error == EADDRNOTAVAIL || error == EINVAL;
}

int UdpTransmitSocket::pendingError(std::intptr_t handle) {
    // Reading SO_ERROR clears it, so the next send does not fail for it.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(static_cast<int>(handle), SOL_SOCKET, SO_ERROR, &error, &length) < 0) {
        return 0;
    }
    return error;
}

bool UdpTransmitSocket::isRefusal(int error) { return error == ECONNREFUSED; }

std::string UdpTransmitSocket::describe(int error) { return std::strerror(error); }

}  // namespace ofxOsc
