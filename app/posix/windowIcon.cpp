#include "../windowIcon.h"

#include <vector>

#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"

namespace {
struct WindowIconImage {
    int size;
    const unsigned char* pixels;  // size x size RGBA, top row first
};
#include "windowIconPixels.inc"
}  // namespace

void setWindowIcon() {
    std::vector<ofAppGLFWWindow::IconImage> images;
    images.reserve(sizeof windowIconImages / sizeof windowIconImages[0]);
    for (const WindowIconImage& image : windowIconImages) {
        images.push_back({image.size, image.pixels});
    }
    ofGetCurrentWindow()->setIcon(images);
}
