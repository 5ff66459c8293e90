#include "ofMainLoop.h"

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"

void ofMainLoop::addWindow(std::shared_ptr<ofAppGLFWWindow> newWindow) { window = std::move(newWindow); }

void ofMainLoop::run(std::shared_ptr<ofBaseApp> application) {
    app = std::move(application);
    window->setApp(app.get());
    app->setup();

    bool first = true;
    while (!window->shouldClose()) {
        frame(first);
        first = false;
        // Sleeps until the window system has something for us, with no
        // timeout: an idle window wakes no thread at all, and whatever does
        // wake it (a press, an expose, a resize) is drawn on the next frame.
        window->waitEvents();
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
