#pragma once

#include <string>
#include <utility>

// An OSC message: an address pattern and (in this program, always) no arguments.
class ofxOscMessage {
public:
    ofxOscMessage() = default;
    explicit ofxOscMessage(std::string address) : address(std::move(address)) {}

    void setAddress(const std::string& newAddress) { address = newAddress; }
    const std::string& getAddress() const { return address; }
    int getNumArgs() const { return 0; }

private:
    std::string address;
};
