#pragma once

#include <memory>

class ofAppGLFWWindow;
class ofBaseApp;

// Runs the frame loop of the one window: update, draw, swap, events.
class ofMainLoop {
public:
    void addWindow(std::shared_ptr<ofAppGLFWWindow> newWindow);
    std::shared_ptr<ofAppGLFWWindow> getCurrentWindow() const { return window; }

    // Takes the application, calls its setup, loops until the window is
    // asked to close (Escape asks too), then unregisters and deletes the
    // application.
    void run(std::shared_ptr<ofBaseApp> application);

    // Closes the window and shuts GLFW down.
    void closeWindow() { window.reset(); }

private:
    // Update, draw and swap; the first also shows the window, and tells it
    // once the frame is on the screen.
    void frame();

    std::shared_ptr<ofAppGLFWWindow> window;
    std::shared_ptr<ofBaseApp> app;
    bool shown = false;
};
