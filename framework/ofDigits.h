#pragma once

#include <algorithm>
#include <string>

// Whether text is one or more of the ASCII digits 0 to 9, whatever the
// locale: a port, a display number, a server time.
inline bool ofIsAllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
