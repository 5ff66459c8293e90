/*
 * Gives the current window its compiled-in icon images; the window must exist first.
 */
#include "../windowIcon.h"

#include <iterator>

#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"

namespace {
#include "windowIconPixels.inc"
}  // namespace

void setWindowIcon() {
    ofGetCurrentWindow()->setIcon({std::begin(windowIconImages), std::end(windowIconImages)});
}
