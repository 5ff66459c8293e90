#pragma once

#include <memory>
#include <string>

#include "ofWindowSettings.h"

class ofAppGLFWWindow;
class ofBaseApp;
class ofGLRenderer;
class ofMainLoop;

// Creates the one window, hidden, with an OpenGL context of the settings'
// version, and loads the GL entry points. Logs why and returns false when
// there is no window to run with. (Windowed: the only mode there is.)
bool ofSetupOpenGL(int width, int height);
bool ofCreateWindow(const ofGLWindowSettings& settings);
// After either returned false: why, as logged (a line each, without the
// log's prefixes), for a caller that must also show it elsewhere.
const std::string& ofGetWindowFailure();

// Takes ownership of the application, runs it until its loop ends, deletes
// it and shuts the framework down.
void ofRunApp(ofBaseApp* app);

ofMainLoop& ofGetMainLoop();
std::shared_ptr<ofAppGLFWWindow> ofGetCurrentWindow();
ofGLRenderer& ofGetCurrentRenderer();

void ofSetWindowShape(int width, int height);
// The title of the current window, as title bars, taskbars and window lists show it.
void ofSetWindowTitle(const std::string& title);
