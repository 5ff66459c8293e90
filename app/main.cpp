#include <chrono>
#include <string>

#include "consoleWindow.h"
#include "instanceLock.h"
#include "ip/NetworkingUtils.h"
#include "ofApp.h"
#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"
#include "ofLog.h"
#include "ofNativeWindow.h"
#include "ofStartupNotification.h"
#include "ofWindowActivation.h"
#include "standardStreams.h"
#include "startFailure.h"
#include "windowIcon.h"

namespace {
// How long a second start waits for a first one that is still setting up (a
// name server that does not answer holds it a second or so).
constexpr std::chrono::seconds firstStartPatience{5};

// What became of the running program's window, for the second start's line.
std::string bringForward(const InstanceLock::Running& running) {
    if (running.pid == 0) {
        return "it could not say where its window is (it said why when it started)";
    }
    if (running.window == 0) {
        return "its window is not shown yet (it is still starting); try again in a moment";
    }
    switch (ofActivateWindow(running.window, running.pid, running.display)) {
        case ofActivation::broughtForward:
            return "showing its window";
        case ofActivation::asksForAttention:
            return "the desktop would not bring its window to the front: the window asks for attention "
                   "instead";
        case ofActivation::otherDisplay: {
            const std::string here = ofNativeDisplayName();
            return "its window is on display " + ofLogQuoted(running.display) +
                   (here.empty() ? ", and this start has no display"
                                 : ", not on this one (" + ofLogQuoted(here) + ")");
        }
        case ofActivation::gone:
            break;
    }
    return "its window was not found";
}
}  // namespace

int main() {
    prepareStandardStreams();
    // Before any thread: a lookup's thread may use the socket layer at once.
    const ofxOsc::NetworkInitializer network;
    // A second remote for the same recorders would soon show a state they
    // are not in: the first one's window is brought forward instead.
    InstanceLock instance;
    const std::string configuration = configurationRealPath();
    if (!instance.claim(configuration, firstStartPatience)) {
        const InstanceLock::Running& running = instance.running();
        const std::string pid = running.pid != 0 ? " (pid " + std::to_string(running.pid) + ")" : "";
        ofLogNotice(TAKECALLER_NAME,
                    "already running with " + ofLogEscapePath(configuration) + pid + "; " + bringForward(running));
        ofEndStartupSequence();
        return 0;
    }
    // No window means nothing to control: say so (the framework has logged
    // why) rather than run without one. Made at the framework's default
    // size; the app gives it its size as it sets up, before it is shown.
    if (!ofSetupOpenGL(ofDefaultWindowWidth, ofDefaultWindowHeight)) {
        ofEndStartupSequence();
        showStartFailure(ofGetWindowFailure());
        return 1;
    }
    // Later starts bring the window forward once the user can see it, at its
    // size: never the half-made window of a start still setting up.
    ofAppGLFWWindow& window = *ofGetCurrentWindow();
    window.whenShown(
        [&instance, &window] { instance.publishWindow(window.nativeHandle(), ofNativeDisplayName()); });
    setWindowIcon();
    hideConsoleWindow();
    ofRunApp(new ofApp());
    return 0;
}
