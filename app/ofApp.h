#pragma once

#include <string>

#include "ofBaseApp.h"
#include "ofxOscSender.h"

// The remote control: each mouse press flips the recording state and tells
// the recorders "/START" or "/STOP"; the window shows the state and the target.
class ofApp : public ofBaseApp {
public:
    ~ofApp() override = default;

    void setup() override;
    void draw() override;
    void mousePressed(int x, int y, int button) override;
    using ofBaseApp::mousePressed;

    std::string targetHost;
    int targetPort = 0;
    bool recording = false;
    ofxOscSender sender;

private:
    // Sets the sender up for the target. A failure leaves it without a
    // socket, with the reason logged if sayWhy (at start; a press then logs
    // its own line).
    void connectSender(bool sayWhy);
};
