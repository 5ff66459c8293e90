/*
 * Forwards drawing calls to the current window's renderer, looked up anew each time, so a window
 * must exist first. No state is kept here: a setting lives in the renderer or in OpenGL and holds
 * until changed.
 */
#include "ofGraphics.h"

#include "ofAppRunner.h"
#include "ofGLRenderer.h"

// Also clears the window, so it belongs before the frame's drawing.
void ofBackground(int r, int g, int b, int a) { ofGetCurrentRenderer().setBackgroundColor(r, g, b, a); }

void ofSetCircleResolution(int segments) { ofGetCurrentRenderer().setCircleResolution(segments); }

void ofFill() { ofGetCurrentRenderer().setFillMode(true); }

void ofNoFill() { ofGetCurrentRenderer().setFillMode(false); }

void ofSetColor(int r, int g, int b, int a) { ofGetCurrentRenderer().setColor(r, g, b, a); }

void ofDrawCircle(float x, float y, float radius) { ofGetCurrentRenderer().drawCircle(x, y, radius); }

void ofDrawBitmapString(const std::string& text, float x, float y) {
    ofGetCurrentRenderer().drawBitmapString(text, x, y);
}

void ofDrawBitmapString(std::initializer_list<std::string_view> pieces, float x, float y) {
    ofGetCurrentRenderer().drawBitmapString(pieces, x, y);
}
