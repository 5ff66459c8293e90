#pragma once

#include <GLFW/glfw3.h>

#include "ofWindowSettings.h"

// The GLFW hints the window settings stand for (the window class aside),
// header-only so that the benchmark's minimal GLFW program makes its window
// exactly as the program does.
inline void ofSetGLFWWindowHints(const ofGLFWWindowSettings& settings) {
    const auto glfwBool = [](bool value) { return value ? GLFW_TRUE : GLFW_FALSE; };
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, settings.glVersionMajor);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, settings.glVersionMinor);
    glfwWindowHint(GLFW_RED_BITS, settings.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, settings.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, settings.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, settings.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, settings.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, settings.stencilBits);
    glfwWindowHint(GLFW_SAMPLES, settings.numSamples);
    glfwWindowHint(GLFW_DOUBLEBUFFER, glfwBool(settings.doubleBuffering));
    glfwWindowHint(GLFW_DECORATED, glfwBool(settings.decorated));
    glfwWindowHint(GLFW_RESIZABLE, glfwBool(settings.resizable));
    glfwWindowHint(GLFW_VISIBLE, glfwBool(settings.visible));
}
