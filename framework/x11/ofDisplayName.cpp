#include "ofDisplayName.h"

#include <algorithm>
#include <cctype>

#include "ofDigits.h"

namespace {
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The display a name reaches, in one spelling: "local:N" for the local
// socket, "host:N" (lower case) through the network; the name as written
// where it is not of the usual form.
std::string displayOf(const std::string& name) {
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos) {
        return name;
    }
    std::string number = name.substr(colon + 1);
    const std::size_t dot = number.find('.');
    if (dot != std::string::npos && ofIsAllDigits(number.substr(dot + 1))) {
        number.resize(dot);
    }
    if (!ofIsAllDigits(number)) {
        return name;
    }
    // Leading zeros name the same number.
    number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
    std::string host = lowerCase(name.substr(0, colon));
    std::string protocol;
    const std::size_t slash = host.find('/');
    if (slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host.erase(0, slash + 1);
    }
    const bool localProtocol = protocol.empty() || protocol == "unix" || protocol == "local";
    if (localProtocol && (host.empty() || host == "unix")) {
        return "local:" + number;
    }
    return (protocol.empty() ? "" : protocol + "/") + host + ":" + number;
}
}  // namespace

bool ofSameDisplay(const std::string& first, const std::string& second) {
    return displayOf(first) == displayOf(second);
}
