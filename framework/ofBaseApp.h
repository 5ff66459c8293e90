#pragma once

// What the frame loop knows of a mouse event.
struct ofMouseEventArgs {
    float x = 0;
    float y = 0;
    int button = 0;
};

// The application base: every hook has an empty body, and an application
// overrides the ones it needs. The frame loop calls them on the main thread.
class ofBaseApp {
public:
    virtual ~ofBaseApp() = default;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}

    virtual void keyPressed(int /*key*/) {}
    virtual void keyReleased(int /*key*/) {}
    virtual void mouseMoved(int /*x*/, int /*y*/) {}
    virtual void mouseDragged(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void mousePressed(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void mouseReleased(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void mouseScrolled(int /*x*/, int /*y*/, float /*scrollX*/, float /*scrollY*/) {}
    virtual void windowResized(int /*w*/, int /*h*/) {}

    // The event-record forms: they keep the last position, truncated to whole
    // pixels, and forward to the plain forms above.
    virtual void mousePressed(ofMouseEventArgs& mouse) {
        storePosition(mouse);
        mousePressed(mouseX, mouseY, mouse.button);
    }
    virtual void mouseReleased(ofMouseEventArgs& mouse) {
        storePosition(mouse);
        mouseReleased(mouseX, mouseY, mouse.button);
    }
    virtual void mouseMoved(ofMouseEventArgs& mouse) {
        storePosition(mouse);
        mouseMoved(mouseX, mouseY);
    }
    virtual void mouseDragged(ofMouseEventArgs& mouse) {
        storePosition(mouse);
        mouseDragged(mouseX, mouseY, mouse.button);
    }

    int mouseX = 0;
    int mouseY = 0;

private:
    void storePosition(const ofMouseEventArgs& mouse) {
        mouseX = static_cast<int>(mouse.x);
        mouseY = static_cast<int>(mouse.y);
    }
};
