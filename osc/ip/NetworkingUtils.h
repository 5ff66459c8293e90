#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ofxOsc {

// Starts the system's socket layer for as long as it lives (Winsock's
// WSAStartup; nothing elsewhere). The program makes one, in main, before
// any thread that could use a socket.
class NetworkInitializer {
public:
    NetworkInitializer();
    ~NetworkInitializer();
    NetworkInitializer(const NetworkInitializer&) = delete;
    NetworkInitializer& operator=(const NetworkInitializer&) = delete;
};

// True for the text the system reads as an IPv4 address by itself, asking
// no name server: a dotted address in any of inet_aton's forms ("127.1",
// "0x7f.1", octal parts). A trailing dot or white space makes it a name.
bool isLiteralAddress(const std::string& host);

// Looks up a literal address, or the empty host, with the system's own
// lookup (gethostbyname), which answers them at once. True with the first
// address of the answer (host byte order); false when it gives none.
bool lookUpLiteralAddress(const std::string& host, std::uint32_t& address);

// The system's lookup of a host name (getaddrinfo, IPv4 only), safe to call
// from any thread: what a lookup's own thread calls. Gives every address of
// the answer, each once, in its order. It may wait as long as the name
// server keeps it waiting.
bool resolveHostName(const std::string& host, std::vector<std::uint32_t>& addresses);

// Facts of this system, for the warnings that name 0.0.0.0: its name, and
// whether a socket connected to 0.0.0.0 sends to this machine (Linux) or
// nowhere (Windows).
extern const char* const systemName;
extern const bool zeroAddressIsThisMachine;

}  // namespace ofxOsc
