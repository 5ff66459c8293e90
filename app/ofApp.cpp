#include "ofApp.h"

#include <stdexcept>

#include "configuration.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "statusLine.h"

void ofApp::setup() {
    const Configuration configuration = readConfiguration();
    targetHost = configuration.host;
    targetPort = configuration.port;
    configured = configuration.configured();
    recording = false;
    try {
        sender.setup(targetHost, targetPort);
    } catch (const std::runtime_error& error) {
        // Without a socket the window still works, and says so; each press
        // tries the set-up again.
        std::string reason = error.what();
        if (!reason.empty() && reason.back() == '\n') {
            reason.pop_back();
        }
        ofLogError(ofxOscSender::moduleName, reason);
    }
    ofSetWindowShape(windowSize, windowSize);
    ofBackground(0, 0, 0, 255);
    ofSetCircleResolution(circleResolution);
}

void ofApp::draw() {
    if (recording) {
        ofFill();
        ofSetColor(255, 0, 0);
        ofDrawCircle(circleCentre, circleCentre, circleRadius);
    }
    ofNoFill();
    ofSetColor(255, 255, 255);
    ofDrawCircle(circleCentre, circleCentre, circleRadius);
    const std::string port = std::to_string(targetPort);
    // A third line only when something is wrong.
    const std::string problem = statusLine(configured, sender.getStatus());
    // In pieces, the host where it stands: a frame costs what shows of it, however long it is.
    ofDrawBitmapString({"IP: ", targetHost, "\nport: ", port, "\n", problem, problem.empty() ? "" : "\n"},
                       textX, textY);
    // Where the window is covered, the taskbar and the window list still
    // tell; set after the send, by the frame that follows the press.
    static const std::string idleTitle = TAKECALLER_NAME;
    static const std::string recordingTitle = idleTitle + " (recording)";
    ofSetWindowTitle(recording ? recordingTitle : idleTitle);
}

void ofApp::mousePressed(int /*x*/, int /*y*/, int /*button*/) {
    recording = !recording;
    const ofxOscMessage message(recording ? "/START" : "/STOP");
    sender.sendMessage(message, true);
}
