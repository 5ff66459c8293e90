#pragma once

#include <string>

// The size a window is made at, before the application gives it its own.
constexpr int ofDefaultWindowWidth = 1024;
constexpr int ofDefaultWindowHeight = 768;

// What an application asks of its window.
struct ofGLWindowSettings {
    int width = ofDefaultWindowWidth;
    int height = ofDefaultWindowHeight;
    std::string title = TAKECALLER_NAME;  // title bars, taskbars and window lists show it
    int glVersionMajor = 2;               // OpenGL 2.1
    int glVersionMinor = 1;
};

// The GLFW window's own settings, with their defaults.
struct ofGLFWWindowSettings : ofGLWindowSettings {
    ofGLFWWindowSettings() = default;
    explicit ofGLFWWindowSettings(const ofGLWindowSettings& settings) : ofGLWindowSettings(settings) {}

    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 0;
    int numSamples = 4;
    bool doubleBuffering = true;
    bool decorated = true;
    bool resizable = true;
    bool visible = false;  // shown on the first frame, already at its final size
    bool verticalSync = true;
    std::string windowClass = TAKECALLER_NAME;  // lets desktops match window and launcher
};
