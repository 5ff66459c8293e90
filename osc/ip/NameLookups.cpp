#include "NameLookups.h"

#include "ofFrameRequests.h"

namespace ofxOsc {

void NameLookups::lookUp() {
    if (lookups.size() >= maxLookups) {
        return;
    }
    // An answer wakes the main loop: its next frame takes the answer in.
    lookups.push_back(std::make_unique<HostLookup>(name, ofRequestFrameNow));
}

std::optional<NameLookups::Answer> NameLookups::takeAnswer(std::chrono::milliseconds timeout) {
    if (lookups.empty()) {
        return std::nullopt;
    }
    lookups.back()->wait(timeout);
    for (auto newest = lookups.rbegin(); newest != lookups.rend(); ++newest) {
        if ((*newest)->wait(std::chrono::milliseconds(0))) {
            const Answer answer{(*newest)->found(), (*newest)->address()};
            // The older ones, answered or not, could only be staler.
            lookups.erase(lookups.begin(), newest.base());
            return answer;
        }
    }
    return std::nullopt;
}

}  // namespace ofxOsc
