#include "../UdpTransmitSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ofxOsc {

UdpTransmitSocket::UdpTransmitSocket(const IpEndpoint& destination, bool broadcast) {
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
    handle = fd;
}

void UdpTransmitSocket::closeHandle() {
    if (handle != noHandle) {
        ::close(static_cast<int>(handle));
        handle = noHandle;
    }
}

void UdpTransmitSocket::send(const char* data, std::size_t size) {
    const int fd = static_cast<int>(handle);
    // A connected UDP socket reports a hard ICMP error left by an earlier
    // datagram ("port unreachable", "administratively prohibited", ...) on
    // this send, and drops this datagram. The error belongs to the past one,
    // so this one goes out again, once, whatever the error was.
    if (::send(fd, data, size, 0) < 0) {
        ::send(fd, data, size, 0);
    }
}

}  // namespace ofxOsc
