#include "../NetworkingUtils.h"

namespace ofxOsc {

// Linux delivers a datagram to 0.0.0.0 to this machine.
const char* const systemName = "Linux";
const bool zeroAddressIsThisMachine = true;

// POSIX sockets need no start-up.
NetworkInitializer::NetworkInitializer() = default;
NetworkInitializer::~NetworkInitializer() = default;

}  // namespace ofxOsc
