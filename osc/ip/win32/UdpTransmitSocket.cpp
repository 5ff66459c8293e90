#include "../UdpTransmitSocket.h"

#include <winsock2.h>

#include <stdexcept>

namespace ofxOsc {

std::intptr_t UdpTransmitSocket::openConnected(const IpEndpoint& destination, bool broadcast) {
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
    return static_cast<std::intptr_t>(socket);
}

void UdpTransmitSocket::closeNative(std::intptr_t handle) {
    if (handle != noHandle) {
        ::closesocket(static_cast<SOCKET>(handle));
    }
}

int UdpTransmitSocket::sendOnce(std::intptr_t handle, const char* data, std::size_t size) {
    // An ICMP error left by an earlier datagram shows here as WSAECONNRESET.
    const int sent = ::send(static_cast<SOCKET>(handle), data, static_cast<int>(size), 0);
    return sent == SOCKET_ERROR ? ::WSAGetLastError() : 0;
}

bool UdpTransmitSocket::isStaleConnection(int error) {
    return error == WSAENETUNREACH || error == WSAEADDRNOTAVAIL || error == WSAEINVAL;
}

int UdpTransmitSocket::pendingError(std::intptr_t handle) {
    const auto socket = static_cast<SOCKET>(handle);
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 &&
        error != 0) {
        return error;
    }
    // Windows keeps an ICMP answer for the next receive (WSAECONNRESET), not
    // in SO_ERROR: a receive that cannot block, while the socket says it is
    // readable, takes it. A datagram the recorder sent back is read and dropped.
    for (int datagrams = 0; datagrams < 16; ++datagrams) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        timeval now{0, 0};
        if (::select(0, &readable, nullptr, nullptr, &now) != 1) {
            return 0;
        }
        char ignored[64];
        if (::recv(socket, ignored, sizeof ignored, 0) == SOCKET_ERROR) {
            const int received = ::WSAGetLastError();
            if (received != WSAEMSGSIZE) {  // a longer datagram, dropped all the same
                return received;
            }
        }
    }
    return 0;
}

bool UdpTransmitSocket::isRefusal(int error) { return error == WSAECONNRESET || error == WSAECONNREFUSED; }

std::string UdpTransmitSocket::describe(int error) {
    // The system's own text, in the user's language, without its line end.
    char text[256] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason.empty() ? "Winsock error " + std::to_string(error) : reason;
}

}  // namespace ofxOsc
