#pragma once

#include <memory>

class ofAppGLFWWindow;
class ofBaseApp;

// Runs the frame loop of the one window: update, draw, swap, events.
class ofMainLoop {
public:
    void addWindow(std::shared_ptr<ofAppGLFWWindow> newWindow);
    std::shared_ptr<ofAppGLFWWindow> getCurrentWindow() const { return window; }

    // Takes the application, calls its setup, loops until the window closes
    // or Escape is pressed, then unregisters and deletes the application.
    // Returns the loop's status.
    int run(std::shared_ptr<ofBaseApp> application);

    // Closes the window and shuts GLFW down.
    void closeWindow() { window.reset(); }

    // Ends the loop once the current iteration is done.
    void exitLoop(int status);

    // Called by the window for every key press: Escape closes the window
    // and ends the loop with status 0.
    void keyPressed(int key);

private:
    void frame(bool first);

    std::shared_ptr<ofAppGLFWWindow> window;
    std::shared_ptr<ofBaseApp> app;
    bool exitRequested = false;
    int status = 0;
};
