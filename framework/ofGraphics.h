#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Drawing on the current window's renderer, in window pixels, y down.
void ofBackground(int r, int g, int b, int a = 255);
void ofSetCircleResolution(int segments);
void ofFill();
void ofNoFill();
void ofSetColor(int r, int g, int b, int a = 255);
void ofDrawCircle(float x, float y, float radius);
void ofDrawBitmapString(const std::string& text, float x, float y);
// The pieces one after the other, as one text: a long one drawn where it is,
// not copied, costs only what of it shows.
void ofDrawBitmapString(std::initializer_list<std::string_view> pieces, float x, float y);
