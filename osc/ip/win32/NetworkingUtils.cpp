#include "../NetworkingUtils.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <cstring>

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

bool lookUpHostAddress(const std::string& host, std::uint32_t& address) {
    const NetworkInitializer network;
    const hostent* answer = ::gethostbyname(host.c_str());
    if (answer == nullptr || answer->h_addrtype != AF_INET || answer->h_length != 4 ||
        answer->h_addr_list[0] == nullptr) {
        return false;
    }
    u_long networkOrder = 0;
    std::memcpy(&networkOrder, answer->h_addr_list[0], 4);
    address = ntohl(networkOrder);
    return true;
}

bool lookUpHostName(const std::string& host, std::uint32_t& address) {
    const NetworkInitializer network;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* answer = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &answer) != 0 || answer == nullptr) {
        return false;
    }
    address = ntohl(reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(answer);
    return true;
}

}  // namespace ofxOsc
