#include "consoleWindow.h"
#include "ip/NetworkingUtils.h"
#include "ofApp.h"
#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"
#include "ofNativeWindow.h"
#include "ofStartupNotification.h"
#include "secondStart.h"
#include "standardStreams.h"
#include "startFailure.h"
#include "windowIcon.h"

int main() {
    prepareStandardStreams();
    // Before any thread: a lookup's thread may use the socket layer at once.
    const ofxOsc::NetworkInitializer network;
    // A second remote for the same recorders would soon show a state they
    // are not in: the first one's window is brought forward instead.
    InstanceLock instance;
    if (!claimOrHandOver(instance)) {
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
