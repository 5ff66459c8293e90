/*
 * Ties the window, its renderer and the main loop together behind free functions. A window is
 * created first and handed to the one main loop, which the functions for the current window and
 * renderer then ask for it. ofRunApp drives that loop with the application and closes the window
 * last.
 */
#include "ofAppRunner.h"

#include <GL/glew.h>

#include <string>

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"
#include "ofLog.h"
#include "ofMainLoop.h"

ofMainLoop& ofGetMainLoop() {
    static ofMainLoop mainLoop;
    return mainLoop;
}

std::shared_ptr<ofAppGLFWWindow> ofGetCurrentWindow() { return ofGetMainLoop().getCurrentWindow(); }

ofGLRenderer& ofGetCurrentRenderer() { return ofGetCurrentWindow()->renderer(); }

bool ofSetupOpenGL(int width, int height) {
    ofGLWindowSettings settings;
    settings.width = width;
    settings.height = height;
    return ofCreateWindow(settings);
}

namespace {
const char* const moduleName = "ofAppRunner";
std::string windowFailure;
}  // namespace

const std::string& ofGetWindowFailure() { return windowFailure; }

bool ofCreateWindow(const ofGLWindowSettings& settings) {
    auto window = std::make_shared<ofAppGLFWWindow>();
    if (!window->setup(ofGLFWWindowSettings(settings))) {
        windowFailure = window->failureReason();
        return false;
    }
    // GLEW looks its entry points up through a current OpenGL context, so this has to follow the
    // window's setup.
    const GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        windowFailure =
            std::string("couldn't init GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        ofLogError(moduleName, windowFailure);
        return false;
    }
    // Only a window whose entry points loaded reaches the loop; on the returns above, the local
    // pointer gives it up.
    ofGetMainLoop().addWindow(std::move(window));
    return true;
}

void ofRunApp(ofBaseApp* app) {
    ofGetMainLoop().run(std::shared_ptr<ofBaseApp>(app));
    // Shutting the framework's services down: the window and GLFW go last.
    ofGetMainLoop().closeWindow();
}

void ofSetWindowShape(int width, int height) { ofGetCurrentWindow()->setWindowShape(width, height); }

void ofSetWindowTitle(const std::string& title) { ofGetCurrentWindow()->setWindowTitle(title); }
