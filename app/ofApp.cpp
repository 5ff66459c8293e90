#include "ofApp.h"

#include <stdexcept>

#include "configuration.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofLog.h"

void ofApp::setup() {
    const Configuration configuration = readConfiguration();
    targetHost = configuration.host;
    targetPort = configuration.port;
    recording = false;
    connectSender(true);
    ofSetWindowShape(200, 200);
    ofBackground(0, 0, 0, 255);
    ofSetCircleResolution(120);
}

void ofApp::connectSender(bool sayWhy) {
    try {
        sender.setup(targetHost, targetPort);
    } catch (const std::runtime_error& error) {
        // Without a socket the window still works; each press then says why
        // nothing goes out.
        if (sayWhy) {
            std::string reason = error.what();
            if (!reason.empty() && reason.back() == '\n') {
                reason.pop_back();
            }
            ofLogError("ofxOscSender", reason);
        }
    }
}

void ofApp::draw() {
    if (recording) {
        ofFill();
        ofSetColor(255, 0, 0);
        ofDrawCircle(100, 100, 90);
    }
    ofNoFill();
    ofSetColor(255, 255, 255);
    ofDrawCircle(100, 100, 90);
    ofDrawBitmapString("IP: " + targetHost + "\nport: " + std::to_string(targetPort) + "\n", 10, 25);
}

void ofApp::mousePressed(int /*x*/, int /*y*/, int /*button*/) {
    recording = !recording;
    if (sender.getSocket() == nullptr) {
        // Started before the network was up (at login, say): each press
        // tries again, so the first one that finds the network is sent.
        connectSender(false);
    }
    const ofxOscMessage message(recording ? "/START" : "/STOP");
    sender.sendMessage(message, true);
}
