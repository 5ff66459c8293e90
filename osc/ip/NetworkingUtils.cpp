#include "NetworkingUtils.h"

#include <algorithm>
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

bool resolveHostName(const std::string& host, std::vector<std::uint32_t>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* answer = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &answer) != 0 || answer == nullptr) {
        return false;
    }
    for (const addrinfo* entry = answer; entry != nullptr; entry = entry->ai_next) {
        const std::uint32_t address =
            ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
            addresses.push_back(address);
        }
    }
    ::freeaddrinfo(answer);
    return true;
}

}  // namespace ofxOsc
