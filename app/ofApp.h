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

    // The window and what is drawn in it, in window pixels.
    static constexpr int windowSize = 200;
    static constexpr float circleCentre = windowSize / 2.0f;  // x and y alike
    static constexpr float circleRadius = 90;
    static constexpr int circleResolution = 120;
    static constexpr float textX = 10;
    static constexpr float textY = 25;

    std::string targetHost;
    int targetPort = 0;
    bool configured = false;  // as the configuration step found it
    bool recording = false;
    ofxOscSender sender;
};
