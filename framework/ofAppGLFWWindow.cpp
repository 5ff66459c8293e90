/*
 * Runs one GLFW window from creation to teardown and turns GLFW's C callbacks into calls on the
 * application's hooks. Setup starts GLFW, creates the window, makes its context current and stores
 * this object as the window's user pointer. Each window callback finds the object again through
 * of(), which also marks that a frame is due, and then calls the application if one is set. The
 * frame loop waits in waitEventsUntil, asks takeEventsSeen whether to draw, and stops on
 * shouldClose. Apart from close() and shouldClose(), the methods that use the window need a
 * successful setup first.
 */
#include "ofAppGLFWWindow.h"

#include <GLFW/glfw3.h>

#include <string>

#include "ofBaseApp.h"
#include "ofGLFWWindowHints.h"
#include "ofLog.h"
#include "ofLoopListener.h"
#include "ofNativeWindow.h"
#include "ofStartupNotification.h"

namespace {
const char* const moduleName = "ofAppGLFWWindow";
// Holds a copy, since GLFW's description string need not outlive the callback; each new error
// replaces the one before.
std::string lastGlfwError;

void rememberGlfwError(int /*code*/, const char* description) {
    lastGlfwError = description != nullptr ? description : "";
}

// The reason GLFW gave, on a line of its own under the failure's line.
// Returns the same lines, without the log's prefixes.
std::string logGlfwFailure(const std::string& message) {
    ofLogError(moduleName, message);
    if (lastGlfwError.empty()) {
        return message;
    }
    const std::string reason = "GLFW: " + ofLogEscape(lastGlfwError);
    ofLogError(moduleName, reason);
    return message + "\n" + reason;
}
}  // namespace

ofAppGLFWWindow::~ofAppGLFWWindow() { close(); }

bool ofAppGLFWWindow::setup(const ofGLFWWindowSettings& settings) {
    // Set before glfwInit, which GLFW allows, so that a failing init can already leave its reason.
    glfwSetErrorCallback(rememberGlfwError);
    if (glfwInit() == GLFW_FALSE) {
        failure = logGlfwFailure("couldn't init GLFW");
        return false;
    }
    // From here on close() owes GLFW a glfwTerminate, even if no window comes of it.
    glfwStarted = true;
    // GLFW's one call that any thread may make: it ends the event wait.
    ofSetLoopWaker(glfwPostEmptyEvent);

    // Hints stay in force until changed, so the second attempt below differs from the first only
    // in the context version.
    ofSetGLFWWindowHints(settings);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, settings.windowClass.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, settings.windowClass.c_str());

    window = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    if (window == nullptr) {
        // Everything drawn needs no more than OpenGL 1.1: where the version
        // asked for cannot be had (Windows' own OpenGL is 1.1), any will do.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        window = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
        if (window == nullptr) {
            failure = logGlfwFailure("couldn't create GLFW window");
            close();
            return false;
        }
        // The version is read back from the window because the 1.0 hint is only a minimum: the
        // driver may give a much newer context.
        ofLogWarning(moduleName,
                     "OpenGL " + std::to_string(settings.glVersionMajor) + "." +
                         std::to_string(settings.glVersionMinor) + " not available; drawing with OpenGL " +
                         std::to_string(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR)) + "." +
                         std::to_string(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR)));
    }
    title = settings.title;
    ofWatchDisplayConnection(moduleName);
    ofStartupWindowCreated(window);
    glfwMakeContextCurrent(window);
    // Acts on the current context, so it has to follow glfwMakeContextCurrent.
    glfwSwapInterval(settings.verticalSync ? 1 : 0);

    // Must come before the callbacks are set: of() dereferences this pointer without a check. It
    // stays valid because the class cannot be copied.
    glfwSetWindowUserPointer(window, this);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetCursorPosCallback(window, onCursorPosition);
    glfwSetScrollCallback(window, onScroll);
    glfwSetKeyCallback(window, onKey);
    glfwSetFramebufferSizeCallback(window, onResize);
    glfwSetWindowRefreshCallback(window, onRefresh);
    glfwSetWindowFocusCallback(window, onFocus);
    glfwSetWindowIconifyCallback(window, onIconify);
    return true;
}

void ofAppGLFWWindow::close() {
    // Both steps reset their own guard, so the destructor may run after a failed setup or an
    // explicit close() without doing anything twice.
    if (window != nullptr) {
        glfwDestroyWindow(window);
        window = nullptr;
    }
    if (glfwStarted) {
        // Unset before GLFW ends, as glfwPostEmptyEvent may only be called while GLFW is
        // initialised.
        ofSetLoopWaker(nullptr);
        glfwTerminate();
        glfwStarted = false;
    }
}

void ofAppGLFWWindow::setIcon(const std::vector<IconImage>& images) {
    std::vector<GLFWimage> glfwImages;
    glfwImages.reserve(images.size());
    for (const IconImage& image : images) {
        // GLFW only reads the pixels: it copies them before returning.
        glfwImages.push_back({image.size, image.size, const_cast<unsigned char*>(image.pixels)});
    }
    // With an empty list, GLFW goes back to the default icon.
    glfwSetWindowIcon(window, static_cast<int>(glfwImages.size()), glfwImages.data());
}

void ofAppGLFWWindow::show() { glfwShowWindow(window); }

void ofAppGLFWWindow::firstFrameShown() {
    ofStartupWindowShown(window);
    if (shownListener) {
        shownListener();
    }
}

void ofAppGLFWWindow::setWindowShape(int width, int height) { glfwSetWindowSize(window, width, height); }

void ofAppGLFWWindow::setWindowTitle(const std::string& newTitle) {
    if (newTitle != title) {
        title = newTitle;
        glfwSetWindowTitle(window, title.c_str());
    }
}

std::uintptr_t ofAppGLFWWindow::nativeHandle() const { return ofNativeWindowHandle(window); }

void ofAppGLFWWindow::getFramebufferSize(int& width, int& height) const {
    glfwGetFramebufferSize(window, &width, &height);
}

void ofAppGLFWWindow::swapBuffers() { glfwSwapBuffers(window); }

// A window that is already gone counts as closed, so a loop testing this ends after close() too.
bool ofAppGLFWWindow::shouldClose() const { return window == nullptr || glfwWindowShouldClose(window) != 0; }

void ofAppGLFWWindow::waitEventsUntil(std::chrono::steady_clock::time_point deadline) {
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        glfwWaitEvents();
        return;
    }
    // Compared before subtracting: a deadline of time_point::min() ("at
    // once") is far enough in the past to overflow the difference.
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (deadline <= now) {
        glfwPollEvents();
        return;
    }
    // GLFW takes seconds as a double: a deadline 250 ms away becomes 0.25. The check above keeps
    // the value positive.
    glfwWaitEventsTimeout(std::chrono::duration<double>(deadline - now).count());
}

bool ofAppGLFWWindow::takeEventsSeen() {
    // Reading clears the flag, so any number of events between two calls asks for just one frame.
    const bool seen = eventsSeen;
    eventsSeen = false;
    return seen;
}

ofAppGLFWWindow& ofAppGLFWWindow::of(GLFWwindow* window) {
    ofAppGLFWWindow& self = *static_cast<ofAppGLFWWindow*>(glfwGetWindowUserPointer(window));
    // Every callback comes through here: each event asks for a frame.
    self.eventsSeen = true;
    return self;
}

// The call is made only for its side effect of setting eventsSeen.
void ofAppGLFWWindow::onRefresh(GLFWwindow* window) { of(window); }

void ofAppGLFWWindow::onFocus(GLFWwindow* window, int /*focused*/) { of(window); }

void ofAppGLFWWindow::onIconify(GLFWwindow* window, int /*iconified*/) { of(window); }

ofMouseEventArgs ofAppGLFWWindow::pointerEvent(int button) const {
    return {static_cast<float>(cursorX), static_cast<float>(cursorY), button};
}

void ofAppGLFWWindow::onMouseButton(GLFWwindow* window, int button, int action, int /*mods*/) {
    ofAppGLFWWindow& self = of(window);
    if (self.app == nullptr) {
        return;
    }
    ofMouseEventArgs mouse = self.pointerEvent(button);
    if (action == GLFW_PRESS) {
        // One bit per button: holding 0 and 2 gives 1 + 4 = 5, and releasing 0 leaves 4, so motion
        // still counts as dragging.
        self.buttonsHeld |= 1 << button;
        self.app->mousePressed(mouse);
    } else if (action == GLFW_RELEASE) {
        self.buttonsHeld &= ~(1 << button);
        self.app->mouseReleased(mouse);
    }
}

void ofAppGLFWWindow::onCursorPosition(GLFWwindow* window, double x, double y) {
    ofAppGLFWWindow& self = of(window);
    // Stored even without an application, so that one set later gets the right position with its
    // first press.
    self.cursorX = x;
    self.cursorY = y;
    if (self.app == nullptr) {
        return;
    }
    // Motion events carry button 0 whichever button is held.
    ofMouseEventArgs mouse{static_cast<float>(x), static_cast<float>(y), 0};
    if (self.buttonsHeld != 0) {
        self.app->mouseDragged(mouse);
    } else {
        self.app->mouseMoved(mouse);
    }
}

void ofAppGLFWWindow::onScroll(GLFWwindow* window, double x, double y) {
    ofAppGLFWWindow& self = of(window);
    if (self.app == nullptr) {
        return;
    }
    const ofMouseEventArgs pointer = self.pointerEvent(0);
    // The hook takes whole-number positions, so 12.7 arrives as 12; the scroll offsets keep their
    // fractions.
    self.app->mouseScrolled(static_cast<int>(pointer.x), static_cast<int>(pointer.y), static_cast<float>(x),
                            static_cast<float>(y));
}

void ofAppGLFWWindow::onKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    ofAppGLFWWindow& self = of(window);
    // Only Escape is translated; other keys reach the hooks with GLFW's own codes.
    const int code = key == GLFW_KEY_ESCAPE ? OF_KEY_ESC : key;
    // GLFW_REPEAT matches neither branch, so a key held down gives a single keyPressed.
    if (action == GLFW_PRESS) {
        if (code == OF_KEY_ESC) {
            // Only sets the flag that shouldClose() reads: the window still exists when keyPressed
            // is called below.
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        }
        if (self.app != nullptr) {
            self.app->keyPressed(code);
        }
    } else if (action == GLFW_RELEASE && self.app != nullptr) {
        self.app->keyReleased(code);
    }
}

// Sizes are in framebuffer pixels, which on scaled displays can differ from the screen coordinates
// setWindowShape takes.
void ofAppGLFWWindow::onResize(GLFWwindow* window, int width, int height) {
    ofAppGLFWWindow& self = of(window);
    if (self.app != nullptr) {
        self.app->windowResized(width, height);
    }
}
