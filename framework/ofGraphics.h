#pragma once

#include <string>

// Drawing on the current window's renderer, in window pixels, y down.
void ofBackground(int r, int g, int b, int a = 255);
void ofSetCircleResolution(int segments);
void ofFill();
void ofNoFill();
void ofSetColor(int r, int g, int b, int a = 255);
void ofDrawCircle(float x, float y, float radius);
void ofDrawBitmapString(const std::string& text, float x, float y);
