#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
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
    // The pieces one after the other, as one text.
    void drawBitmapString(std::initializer_list<std::string_view> pieces, float x, float y);

private:
    float background[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    int viewportWidth = 0;  // the frame's, where text past it is not laid out
    int viewportHeight = 0;
    bool fill = true;
    std::vector<float> unitCircle;  // cos, sin pairs for the current resolution
};
