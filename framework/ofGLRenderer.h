#pragma once

#include <string>
#include <vector>

// Fixed-function OpenGL drawing in window pixels: origin top-left, y down.
class ofGLRenderer {
public:
    // Viewport over the whole area, pixel projection, cleared to the background.
    void startFrame(int width, int height);

    void setBackgroundColor(int r, int g, int b, int a);
    void clear();
    void setFillMode(bool filled) { fill = filled; }
    void setColor(int r, int g, int b, int a = 255);
    void setCircleResolution(int segments);
    void drawCircle(float x, float y, float radius);
    void drawBitmapString(const std::string& text, float x, float y);

private:
    float background[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    bool fill = true;
    std::vector<float> unitCircle;  // cos, sin pairs for the current resolution
};
