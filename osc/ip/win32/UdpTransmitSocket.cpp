#include "../UdpTransmitSocket.h"

#include <winsock2.h>

namespace ofxOsc {

const bool UdpTransmitSocket::answersQuoteTheirDatagram = false;

bool UdpTransmitSocket::isStaleConnection(int error) {
    return error == WSAENETUNREACH || error == WSAEADDRNOTAVAIL || error == WSAEINVAL;
}

namespace {
int pendingError(std::intptr_t handle) {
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
}  // namespace

bool UdpTransmitSocket::takeAnswer(Answer& answer) {
    answer = {};
    answer.error = pendingError(handle);
    return answer.error != 0;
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
