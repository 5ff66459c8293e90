/*
 * Tells from the text of a host alone what is likely wrong with it, by a chain of tests in which
 * the first match gives the message.
 */
#include "hostMistakes.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ofDigits.h"

namespace ofxOsc {

namespace {
// The cast matters: std::isspace is undefined for a negative char, which a non-ASCII byte can be.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// "::1", "2001:db8::5", "[::1]", "[::1]:23000": brackets, or two colons or more.
bool looksLikeIpv6(const std::string& host) {
    return host.front() == '[' || std::count(host.begin(), host.end(), ':') >= 2;
}

// "127.0.0.1:23000", "recorder:9000": one colon, digits after it.
bool hasPort(const std::string& host) {
    const std::size_t colon = host.find(':');
    // A leading colon does not count: ":9000" has no host before it.
    return colon != std::string::npos && colon > 0 && host.find(':', colon + 1) == std::string::npos &&
           ofIsAllDigits(host.substr(colon + 1));
}
}  // namespace

bool isTooLongForAName(const std::string& host) {
    // A final dot earns one more character: 254 with the dot pass, 254 without it are too long.
    return host.size() > maxHostNameLength + (host.empty() || host.back() != '.' ? 0 : 1);
}

std::string likelyHostMistake(const std::string& host) {
    // Must come first: front() and back() below need a non-empty host.
    if (host.empty()) {
        return {};
    }
    if (isTooLongForAName(host)) {
        return "it is longer than the " + std::to_string(maxHostNameLength) +
               " characters a host name can have";
    }
    if (isSpace(host.front()) || isSpace(host.back())) {
        return "it has white space around it";
    }
    if (looksLikeIpv6(host)) {
        return "it is an IPv6 address; only IPv4 is supported";
    }
    if (hasPort(host)) {
        return "it has a port in it; the port goes in <port>";
    }
    if (std::any_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) > 127; })) {
        // The lookup is given the bytes as they are, not their IDNA form.
        return "write a name that is not ASCII in its xn-- form";
    }
    if (host.back() == '.') {
        return "it ends with a dot, so only a name server can answer for it";
    }
    return {};
}

}  // namespace ofxOsc
