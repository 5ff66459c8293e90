#include "NetworkingUtils.h"

#include <cstring>

#include "systemSockets.h"

// The host lookups, the same on every platform; starting the system's
// socket layer, reading a literal address and what 0.0.0.0 means live in
// the platform's folder.
namespace ofxOsc {

bool lookUpLiteralAddress(const std::string& host, std::uint32_t& address) {
    const hostent* answer = ::gethostbyname(host.c_str());
    if (answer == nullptr || answer->h_addrtype != AF_INET || answer->h_length != 4 ||
        answer->h_addr_list[0] == nullptr) {
        return false;
    }
    std::uint32_t networkOrder = 0;
    std::memcpy(&networkOrder, answer->h_addr_list[0], sizeof networkOrder);
    address = ntohl(networkOrder);
    return true;
}

bool resolveHostName(const std::string& host, std::uint32_t& address) {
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
