#include "../NetworkingUtils.h"

#include <winsock2.h>

namespace ofxOsc {

// Winsock refuses to send to 0.0.0.0 (WSAEADDRNOTAVAIL), and connecting a
// UDP socket to it disconnects the socket: nothing leaves the machine.
const char* const systemName = "Windows";
const bool zeroAddressIsThisMachine = false;

NetworkInitializer::NetworkInitializer() {
    WSADATA data;
    // A failed start is not reported: the lookup and the socket then fail on their own terms.
    ::WSAStartup(MAKEWORD(1, 1), &data);
}

NetworkInitializer::~NetworkInitializer() { ::WSACleanup(); }

bool isLiteralAddress(const std::string& host) {
    // inet_addr reads inet_aton's forms, but answers INADDR_NONE both for
    // text it cannot read and for the forms of 255.255.255.255: those are
    // told apart by reading the text once more with one part changed.
    if (::inet_addr(host.c_str()) != INADDR_NONE) {
        return true;
    }
    const std::size_t lastDot = host.rfind('.');
    if (host.empty() || host.back() == '.' ||
        host.find_first_not_of("0123456789abcdefABCDEFxX.") != std::string::npos) {
        return false;
    }
    // "255.255.255.255" -> "255.255.255.0": readable exactly when the original was.
    const std::string probe = host.substr(0, lastDot == std::string::npos ? 0 : lastDot + 1) + "0";
    return lastDot != std::string::npos && ::inet_addr(probe.c_str()) != INADDR_NONE;
}

}  // namespace ofxOsc
