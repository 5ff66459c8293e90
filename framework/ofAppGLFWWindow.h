#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ofGLRenderer.h"
#include "ofWindowSettings.h"

struct GLFWwindow;
struct ofMouseEventArgs;
class ofBaseApp;

// The application window: a GLFW window with its OpenGL context, its input
// events turned into application hooks, and the renderer that draws into it.
//
// The hooks of ofBaseApp it feeds:
// - mousePressed and mouseReleased (any button), mouseMoved and
//   mouseDragged (while a button is held), mouseScrolled;
// - keyPressed and keyReleased; Escape also closes the window, which ends
//   the frame loop;
// - windowResized (the drawing area's new size).
// The frame loop calls setup, update, draw and exit.
class ofAppGLFWWindow {
public:
    ofAppGLFWWindow() = default;
    ~ofAppGLFWWindow();
    ofAppGLFWWindow(const ofAppGLFWWindow&) = delete;
    ofAppGLFWWindow& operator=(const ofAppGLFWWindow&) = delete;

    // Initialises GLFW and creates the window, hidden, with its context made
    // current. Logs the reason and returns false when either fails.
    bool setup(const ofGLFWWindowSettings& settings);
    // After a failed setup, the reason as logged, a line each; else empty.
    const std::string& failureReason() const { return failure; }

    // Hooks of this application receive the window's events from now on;
    // nullptr stops them.
    void setApp(ofBaseApp* application) { app = application; }

    // One square image of the window's icon: size x size RGBA pixels, top row first.
    struct IconImage {
        int size;
        const unsigned char* pixels;
    };
    // The icon desktops show for the window, in the sizes given (they pick the closest).
    void setIcon(const std::vector<IconImage>& images);

    void show();
    // Called once, when the first frame has put the window on the screen
    // (set-up has sized it by then): what other programs may be pointed at.
    void whenShown(std::function<void()> listener) { shownListener = std::move(listener); }
    // The frame loop's word that the first frame is on the screen.
    void firstFrameShown();
    void setWindowShape(int width, int height);
    // Asks the window system only when the title changes.
    void setWindowTitle(const std::string& title);
    // The window's handle in the window system's own terms (see ofNativeWindow.h).
    std::uintptr_t nativeHandle() const;
    void getFramebufferSize(int& width, int& height) const;
    void swapBuffers();
    // True once the user asked to close the window (or pressed Escape).
    bool shouldClose() const;

    // Handles pending events; when none is pending, sleeps until one comes
    // or until the deadline (time_point::max(): no deadline).
    void waitEventsUntil(std::chrono::steady_clock::time_point deadline);
    // True once after any event of the window (input, a resize, an expose):
    // the picture must be drawn anew.
    bool takeEventsSeen();

    void close();

    ofGLRenderer& renderer() { return glRenderer; }

private:
    static ofAppGLFWWindow& of(GLFWwindow* window);
    // An event of this button at the pointer's last known position.
    ofMouseEventArgs pointerEvent(int button) const;
    static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void onCursorPosition(GLFWwindow* window, double x, double y);
    static void onScroll(GLFWwindow* window, double x, double y);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onResize(GLFWwindow* window, int width, int height);
    // Events that change nothing but the picture's need to be drawn.
    static void onRefresh(GLFWwindow* window);
    static void onFocus(GLFWwindow* window, int focused);
    static void onIconify(GLFWwindow* window, int iconified);

    GLFWwindow* window = nullptr;
    std::string title;
    std::string failure;
    ofBaseApp* app = nullptr;
    std::function<void()> shownListener;
    ofGLRenderer glRenderer;
    int buttonsHeld = 0;
    bool eventsSeen = false;
    // The pointer's position as the latest motion or enter event gave it
    // (GLFW reports a position with each): a press or a scroll then needs
    // no query to the window system before the application hears of it.
    double cursorX = 0;
    double cursorY = 0;
    bool glfwStarted = false;
};

// Key code of the Escape key as the hooks see it.
constexpr int OF_KEY_ESC = 27;
