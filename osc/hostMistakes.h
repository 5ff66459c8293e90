#pragma once

#include <cstddef>
#include <string>

namespace ofxOsc {

// The longest host name there can be (a DNS name's 253 characters, a final
// dot aside).
constexpr std::size_t maxHostNameLength = 253;

// Too long to be a name: no lookup could find it, so none is made (the
// system's lookup would read the whole text first, each time).
bool isTooLongForAName(const std::string& host);

// For a host the lookup did not find: the likely mistake its shape shows
// (white space around it, a port in it, an IPv6 address, a trailing dot,
// too long for a name),
// worded to follow "not found", or empty when it shows none.
std::string likelyHostMistake(const std::string& host);

}  // namespace ofxOsc
