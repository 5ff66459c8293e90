#include <string>

#include "consoleWindow.h"
#include "instanceLock.h"
#include "ip/NetworkingUtils.h"
#include "ofApp.h"
#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"
#include "ofLog.h"
#include "standardStreams.h"
#include "startFailure.h"
#include "windowIcon.h"

int main() {
    prepareStandardStreams();
    // Before any thread: a lookup's thread may use the socket layer at once.
    const ofxOsc::NetworkInitializer network;
    // A second remote for the same recorders would soon show a state they
    // are not in: the first one's window is shown instead.
    InstanceLock instance;
    const std::string configuration = configurationRealPath();
    if (!instance.claim(configuration)) {
        const bool shown = instance.showRunningWindow();
        ofLogNotice(TAKECALLER_NAME,
                    "already running with " + ofLogEscapePath(configuration) + " (pid " +
                        std::to_string(instance.runningPid()) + "); " +
                        (shown ? "showing its window" : "its window is not on this display"));
        return 0;
    }
    // No window means nothing to control: say so (the framework has logged
    // why) rather than run without one.
    if (!ofSetupOpenGL(1024, 768)) {
        showStartFailure(ofGetWindowFailure());
        return 1;
    }
    instance.publishWindow(ofGetCurrentWindow()->nativeHandle());
    setWindowIcon();
    hideConsoleWindow();
    ofRunApp(new ofApp());
    return 0;
}
