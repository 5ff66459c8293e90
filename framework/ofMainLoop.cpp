#include "ofMainLoop.h"

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"
#include "ofFrameRequests.h"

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
        // Sleeps until the window system has something for us, or until a
        // watch is due: with none, an idle window wakes no thread at all.
        window->waitEventsUntil(ofNextWatchTime());
        // Drawn again for what the window system brought, and for watches
        // and other threads that ask; a watch that finds nothing new costs
        // no frame.
        const bool watched = ofRunDueWatches();
        const bool requested = ofTakeFrameRequest();
        drawAgain = window->takeEventsSeen() || watched || requested;
    }

    app->exit();
    window->setApp(nullptr);
    app.reset();
}

void ofMainLoop::frame() {
    app->update();
    // Shown on the first frame: set-up has sized it by now.
    if (!shown) {
        window->show();
        shown = true;
    }
    int width = 0;
    int height = 0;
    window->getFramebufferSize(width, height);
    window->renderer().startFrame(width, height);
    app->draw();
    window->swapBuffers();
}
