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
};
