#pragma once

#include "ofGLRenderer.h"
#include "ofWindowSettings.h"

struct GLFWwindow;
class ofBaseApp;
class ofMainLoop;

// The application window: a GLFW window with its OpenGL context, its input
// events turned into application hooks, and the renderer that draws into it.
class ofAppGLFWWindow {
public:
    ofAppGLFWWindow() = default;
    ~ofAppGLFWWindow();
    ofAppGLFWWindow(const ofAppGLFWWindow&) = delete;
    ofAppGLFWWindow& operator=(const ofAppGLFWWindow&) = delete;

    // Initialises GLFW and creates the window, hidden, with its context made
    // current. Logs the reason and returns false when either fails.
    bool setup(const ofGLFWWindowSettings& settings);

    // Hooks of this application receive the window's events from now on;
    // nullptr stops them.
    void setApp(ofBaseApp* application) { app = application; }

    // Told of every key press before the application's key hook.
    void setMainLoop(ofMainLoop* mainLoop) { loop = mainLoop; }

    void show();
    void setWindowShape(int width, int height);
    void getFramebufferSize(int& width, int& height) const;
    void swapBuffers();
    bool shouldClose() const;
    void setWindowShouldClose();

    // Handles pending events; sleeps until one comes when none is pending.
    void waitEvents();

    void close();

    ofGLRenderer& renderer() { return glRenderer; }

private:
    static ofAppGLFWWindow& of(GLFWwindow* window);
    static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void onCursorPosition(GLFWwindow* window, double x, double y);
    static void onScroll(GLFWwindow* window, double x, double y);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onResize(GLFWwindow* window, int width, int height);

    GLFWwindow* window = nullptr;
    ofBaseApp* app = nullptr;
    ofMainLoop* loop = nullptr;
    ofGLRenderer glRenderer;
    int buttonsHeld = 0;
    bool glfwStarted = false;
};

// Key code of the Escape key as the hooks see it.
constexpr int OF_KEY_ESC = 27;
