#include "../NetworkingUtils.h"

#include <winsock2.h>

#include <atomic>

namespace ofxOsc {

// Winsock refuses to send to 0.0.0.0 (WSAEADDRNOTAVAIL), and connecting a
// UDP socket to it disconnects the socket: nothing leaves the machine.
const char* const systemName = "Windows";
const bool zeroAddressIsThisMachine = false;

namespace {
// Winsock is started while anything holds a reference: the host lookup for
// its duration, each transmit socket for its whole life.
std::atomic<int> references{0};
std::atomic<bool> started{false};
}  // namespace

NetworkInitializer::NetworkInitializer() {
    if (references.fetch_add(1) == 0) {
        WSADATA data;
        // A failed start is not reported: the lookup and the socket then fail on their own terms.
        if (::WSAStartup(MAKEWORD(1, 1), &data) == 0) {
            started = true;
        }
    }
}

NetworkInitializer::~NetworkInitializer() {
    if (references.fetch_sub(1) == 1 && started.exchange(false)) {
        ::WSACleanup();
    }
}

}  // namespace ofxOsc
