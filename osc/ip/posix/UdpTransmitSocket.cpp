#include "../UdpTransmitSocket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace ofxOsc {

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
