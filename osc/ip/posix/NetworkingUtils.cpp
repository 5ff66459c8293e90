#include "../NetworkingUtils.h"

#include <arpa/inet.h>

namespace ofxOsc {

// Linux delivers a datagram to 0.0.0.0 to this machine.
const char* const systemName = "Linux";
const bool zeroAddressIsThisMachine = true;

// POSIX sockets need no start-up.
NetworkInitializer::NetworkInitializer() = default;
NetworkInitializer::~NetworkInitializer() = default;

bool isLiteralAddress(const std::string& host) {
    in_addr ignored{};
    return ::inet_aton(host.c_str(), &ignored) != 0;
}

}  // namespace ofxOsc
