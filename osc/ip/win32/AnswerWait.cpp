#include "../AnswerWait.h"

#include <winsock2.h>

namespace ofxOsc {

// Winsock has no error queue: a port unreachable makes the connected socket
// readable, its next receive failing with WSAECONNRESET, and select() sees
// that. Wine (8.0) reports it in the exception set instead, never as
// readable while select() waits, so both are waited on. Winsock's select
// waits on sockets only: a loopback socket connected to itself interrupts,
// one byte sent to it.
AnswerWait::AnswerWait() {
    const SOCKET self = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (self == INVALID_SOCKET) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    u_long nonBlocking = 1;
    if (::bind(self, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(self, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::connect(self, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::ioctlsocket(self, FIONBIO, &nonBlocking) != 0) {
        ::closesocket(self);
        return;
    }
    readEnd = static_cast<std::intptr_t>(self);
    writeEnd = readEnd;
}

AnswerWait::~AnswerWait() {
    if (usable()) {
        ::closesocket(static_cast<SOCKET>(readEnd));
    }
}

bool AnswerWait::wait(const std::intptr_t* sockets, std::size_t count) {
    fd_set readable;
    FD_ZERO(&readable);
    const auto self = static_cast<SOCKET>(readEnd);
    FD_SET(self, &readable);
    fd_set failed;
    FD_ZERO(&failed);
    for (std::size_t i = 0; i < count; ++i) {
        FD_SET(static_cast<SOCKET>(sockets[i]), &readable);
        FD_SET(static_cast<SOCKET>(sockets[i]), &failed);
    }
    if (::select(0, &readable, nullptr, &failed, nullptr) == SOCKET_ERROR) {
        return true;  // a socket closed meanwhile: the caller looks, and listens anew
    }
    if (FD_ISSET(self, &readable)) {
        char drained[64];
        while (::recv(self, drained, sizeof drained, 0) != SOCKET_ERROR) {
        }
        return false;
    }
    return true;
}

void AnswerWait::interrupt() {
    const char one = 1;
    ::send(static_cast<SOCKET>(writeEnd), &one, 1, 0);
}

}  // namespace ofxOsc
