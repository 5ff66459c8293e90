#include "ofMainLoop.h"

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"
#include "ofFrameRequests.h"

void ofMainLoop::addWindow(std::shared_ptr<ofAppGLFWWindow> newWindow) { window = std::move(newWindow); }

void ofMainLoop::run(std::shared_ptr<ofBaseApp> application) {
    app = std::move(application);
    window->setApp(app.get());
    app->setup();

    bool first = true;
    while (!window->shouldClose()) {
        frame(first);
        first = false;
        // Sleeps until the window system has something for us, or until a
        // frame asked for is due: with none asked for, an idle window wakes
        // no thread at all. Whatever wakes it is drawn on the next frame.
        window->waitEventsUntil(ofTakeFrameDeadline());
    }

    app->exit();
    window->setApp(nullptr);
    app.reset();
}

void ofMainLoop::frame(bool first) {
    app->update();
    if (first) {
        window->show();
    }
    int width = 0;
    int height = 0;
    window->getFramebufferSize(width, height);
    window->renderer().startFrame(width, height);
    app->draw();
    window->swapBuffers();
}
