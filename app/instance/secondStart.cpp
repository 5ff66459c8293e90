#include "secondStart.h"

#include <chrono>
#include <string>

#include "ofLog.h"
#include "ofNativeWindow.h"
#include "ofStartupNotification.h"
#include "ofWindowActivation.h"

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

bool claimOrHandOver(InstanceLock& instance) {
    const std::string configuration = configurationRealPath();
    if (instance.claim(configuration, firstStartPatience)) {
        return true;
    }
    const InstanceLock::Running& running = instance.running();
    const std::string pid = running.pid != 0 ? " (pid " + std::to_string(running.pid) + ")" : "";
    ofLogNotice(TAKECALLER_NAME, "already running with " + ofLogEscapePath(configuration) + pid + "; " +
                                     bringForward(running));
    ofEndStartupSequence();
    return false;
}
