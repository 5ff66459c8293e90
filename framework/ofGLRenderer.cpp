/*
 * Draws circles and fixed-font text with immediate-mode OpenGL. startFrame sets the projection and
 * keeps the viewport size by which text is clipped, so it comes before a frame's drawing. OpenGL
 * holds the drawing colour; the object holds the background, fill mode and circle points.
 */
#include "ofGLRenderer.h"

#include <GL/glew.h>

#include <cmath>

#include "ofBitmapFont.h"

namespace {
// M_PI is not standard C++17, and not every compiler defines it in strict mode.
constexpr double pi = 3.14159265358979323846;

float unit(int channel) { return static_cast<float>(channel) / 255.0f; }
}  // namespace

void ofGLRenderer::startFrame(int width, int height) {
    viewportWidth = width;
    viewportHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is height and top is 0, which turns y downwards: at height 600, y = 600 is the bottom
    // edge.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    clear();
}

void ofGLRenderer::setBackgroundColor(int r, int g, int b, int a) {
    background[0] = unit(r);
    background[1] = unit(g);
    background[2] = unit(b);
    background[3] = unit(a);
    // Clears at once, so anything drawn earlier in the frame is lost.
    clear();
}

void ofGLRenderer::clear() {
    glClearColor(background[0], background[1], background[2], background[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLRenderer::setColor(int r, int g, int b, int a) {
    // The casts keep the low eight bits and do not clamp, so channels must be 0 to 255: 256 would
    // become 0.
    glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b),
               static_cast<GLubyte>(a));
}

void ofGLRenderer::setCircleResolution(int segments) {
    unitCircle.clear();
    // The list stays empty, and drawCircle then falls back to 20 segments.
    if (segments < 3) {
        return;
    }
    // With 4 segments the step is a quarter turn, giving (1, 0), (0, 1), (-1, 0) and (0, -1), bar
    // rounding.
    const double step = 2.0 * pi / segments;
    for (int i = 0; i < segments; ++i) {
        unitCircle.push_back(static_cast<float>(std::cos(step * i)));
        unitCircle.push_back(static_cast<float>(std::sin(step * i)));
    }
}

void ofGLRenderer::drawCircle(float x, float y, float radius) {
    if (unitCircle.empty()) {
        setCircleResolution(20);
    }
    // The fan starts from a point on the rim, which still fills the shape because it is convex.
    // The line loop closes itself, so the first point is not stored twice.
    glBegin(fill ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
    for (std::size_t i = 0; i < unitCircle.size(); i += 2) {
        glVertex2f(x + radius * unitCircle[i], y + radius * unitCircle[i + 1]);
    }
    glEnd();
}

void ofGLRenderer::drawBitmapString(const std::string& text, float x, float y) {
    drawBitmapString({text}, x, y);
}

void ofGLRenderer::drawBitmapString(std::initializer_list<std::string_view> pieces, float x, float y) {
    // Glyph rows are single bytes without padding; at OpenGL's default alignment of 4, glBitmap
    // would step four bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto drawGlyph = [](unsigned char c, int cellLeft, int cellTop) {
        const std::uint8_t* rows = ofBitmapFont::glyphRows(c);
        if (rows == nullptr) {
            return;
        }
        // glBitmap starts at the raster position and goes up the screen, so
        // the position is the cell's bottom edge.
        glRasterPos2i(cellLeft, cellTop + ofBitmapFont::cellHeight);
        glBitmap(ofBitmapFont::cellWidth, ofBitmapFont::cellHeight, 0, 0, 0, 0, rows);
    };
    // Cells wholly outside the viewport would draw nothing: the layout skips them.
    ofBitmapFont::Layout<decltype(drawGlyph)> layout(x, y, viewportWidth, viewportHeight, drawGlyph);
    for (const std::string_view piece : pieces) {
        layout.add(piece);
    }
}
