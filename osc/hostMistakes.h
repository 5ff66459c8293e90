#pragma once

#include <string>

namespace ofxOsc {

// For a host the lookup did not find: the likely mistake its shape shows
// (white space around it, a port in it, an IPv6 address, a trailing dot),
// worded to follow "not found", or empty when it shows none.
std::string likelyHostMistake(const std::string& host);

}  // namespace ofxOsc
