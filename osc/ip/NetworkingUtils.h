#pragma once

#include <cstdint>
#include <string>

namespace ofxOsc {

// Holds the system's socket layer started for as long as it lives (a
// reference count where the system needs one; nothing to do elsewhere).
class NetworkInitializer {
public:
    NetworkInitializer();
    ~NetworkInitializer();
    NetworkInitializer(const NetworkInitializer&) = delete;
    NetworkInitializer& operator=(const NetworkInitializer&) = delete;
};

// Looks the text up as an IPv4 host name or dotted address, unchanged. True
// with the first address of the answer (host byte order); false when the
// system gives none.
bool lookUpHostAddress(const std::string& host, std::uint32_t& address);

}  // namespace ofxOsc
