#pragma once

#include <string>
#include <utility>

// An OSC message: an address pattern and (in this program, always) no arguments.
class ofxOscMessage {
public:
    explicit ofxOscMessage(std::string address) : address(std::move(address)) {}

    const std::string& getAddress() const { return address; }

private:
    std::string address;
};
