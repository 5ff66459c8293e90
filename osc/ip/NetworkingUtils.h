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

// The same for a host name, safe to call from any thread (getaddrinfo, IPv4
// only): what a lookup's own thread calls. It may wait as long as the name
// server keeps it waiting.
bool lookUpHostName(const std::string& host, std::uint32_t& address);

// Facts of this system, for the warnings that name 0.0.0.0: its name, and
// whether a socket connected to 0.0.0.0 sends to this machine (Linux) or
// nowhere (Windows).
extern const char* const systemName;
extern const bool zeroAddressIsThisMachine;

}  // namespace ofxOsc
