#pragma once

#include <string>

#include "ofxOscSender.h"

// The window's third line: what is wrong with the commands, the most
// pressing first; empty when nothing is. The window is the user's only view
// of what the log says.
std::string statusLine(bool configurationLoaded, const ofxOscSender::Status& sender);
