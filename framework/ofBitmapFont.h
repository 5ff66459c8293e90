#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

// The built-in fixed font: 8 x 14 cells, 8-pixel advance.
namespace ofBitmapFont {

constexpr int cellWidth = 8;
constexpr int cellHeight = 14;
constexpr int cellAscent = 11;       // cell rows above the anchor's y
constexpr float lineHeight = 13.6f;  // pen drop per newline
constexpr int tabColumns = 8;

// The characters with a glyph: printable ASCII, ' ' to '~'. DEL, the one
// after them, takes a cell too and draws nothing; other bytes take none.
constexpr unsigned char firstGlyph = 32;
constexpr unsigned char lastGlyph = 126;
constexpr unsigned char lastCell = lastGlyph + 1;

// The 14 rows of a character with a glyph, bottom row first with the
// leftmost pixel in the most significant bit, as glBitmap takes them; nullptr
// for any other byte.
const std::uint8_t* glyphRows(unsigned char character);

// Lays text out from the anchor (x, y) in window pixels, y down, and calls
// place(character, cellLeft, cellTop) for each byte that draws a glyph in a
// cell that reaches into the viewport, the area from (0, 0) to (width,
// height). Newlines return to the anchor's x one line lower (line positions
// truncated to whole pixels), tabs move to the next multiple of tabColumns
// characters, other bytes below 32 and bytes above 127 neither draw nor
// advance. The text may come in pieces, each laid out after the one before
// as if they were one string.
//
// What lies wholly outside the viewport is skipped, not laid out: the rest
// of a line from the right edge on, lines above the top, and every line from
// the bottom on. So a frame costs what shows, however long the text, and the
// pen never gets far past the viewport, where it could overflow.
template <typename Place>
class Layout {
public:
    Layout(float x, float y, int width, int height, Place place)
        : left(static_cast<int>(x)), y(y), width(width), height(height), place(std::forward<Place>(place)) {
        startLine();
    }

    void add(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size() && !finished) {
            if (skippingLine) {
                i = text.find('\n', i);
                if (i == std::string_view::npos) {
                    return;
                }
            }
            const auto c = static_cast<unsigned char>(text[i++]);
            if (c == '\n') {
                ++line;
                startLine();
            } else if (c == '\t') {
                column = (column / tabColumns + 1) * tabColumns;
            } else if (c >= firstGlyph && c <= lastCell) {
                const long long cellLeft = left + column * cellWidth;
                if (cellLeft + cellWidth > 0) {
                    place(c, static_cast<int>(cellLeft), lineTop);
                }
                ++column;
            }
            // The rest of the line starts past the right edge.
            skippingLine = skippingLine || left + column * cellWidth >= width;
        }
    }

private:
    void startLine() {
        // A baseline this far off (2^30) is off any window, and still fits an int.
        constexpr float farAway = 1073741824.0f;
        const float baseline = y + static_cast<float>(line) * lineHeight;
        column = 0;
        if (baseline >= farAway) {
            finished = true;
            return;
        }
        skippingLine = true;
        if (baseline > -farAway) {
            lineTop = static_cast<int>(baseline) - cellAscent;
            finished = lineTop >= height;  // and so is every line after it
            skippingLine = lineTop + cellHeight <= 0 || left >= width;
        }
    }

    const long long left;
    const float y;
    const int width;
    const int height;
    Place place;
    long long line = 0;
    long long column = 0;  // stays below the width's worth of cells plus a tab stop
    int lineTop = 0;
    bool skippingLine = false;
    bool finished = false;
};

template <typename Place>
void layout(std::string_view text, float x, float y, int width, int height, Place&& place) {
    Layout<Place&>(x, y, width, height, place).add(text);
}

}  // namespace ofBitmapFont
