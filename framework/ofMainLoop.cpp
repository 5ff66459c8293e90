#include "ofMainLoop.h"

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"
#include "ofLog.h"
#include "ofLoopListener.h"

void ofMainLoop::addWindow(std::shared_ptr<ofAppGLFWWindow> newWindow) { window = std::move(newWindow); }

void ofMainLoop::run(std::shared_ptr<ofBaseApp> application) {
    app = std::move(application);
    window->setApp(app.get());
    app->setup();

    bool drawAgain = true;
    while (!window->shouldClose()) {
        if (drawAgain) {
            frame();
        }
        // Sleeps until the window system has something for us, until a
        // listener's time comes, or until another thread wakes the loop:
        // with none, an idle window wakes no thread at all.
        window->waitEventsUntil(ofNextLoopTick());
        // Drawn again for what the window system brought, and for listeners
        // whose news changes the window; a tick that finds nothing new costs
        // no frame.
        const bool changed = ofTickLoopListeners(std::chrono::steady_clock::now());
        drawAgain = window->takeEventsSeen() || changed;
    }

    app->exit();
    window->setApp(nullptr);
    app.reset();
}

void ofMainLoop::frame() {
    app->update();
    // Shown on the first frame: set-up has sized it by now. Set-up's lines
    // are out first, as one reading the log expects them to be (a blocked
    // stream holds this a moment at most).
    if (!shown) {
        ofLogFlush();
        window->show();
    }
    int width = 0;
    int height = 0;
    window->getFramebufferSize(width, height);
    window->renderer().startFrame(width, height);
    app->draw();
    window->swapBuffers();
    if (!shown) {
        shown = true;
        window->firstFrameShown();
    }
}
