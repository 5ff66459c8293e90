#include "consoleWindow.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "standardStreams.h"
#include "startFailure.h"
#include "windowIcon.h"

int main() {
    prepareStandardStreams();
    // No window means nothing to control: say so (the framework has logged
    // why) rather than run without one.
    if (!ofSetupOpenGL(1024, 768, OF_WINDOW)) {
        showStartFailure(ofGetWindowFailure());
        return 1;
    }
    setWindowIcon();
    hideConsoleWindow();
    ofRunApp(new ofApp());
    return 0;
}
