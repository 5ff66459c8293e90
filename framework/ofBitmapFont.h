#pragma once

#include <cstdint>
#include <string>

// The built-in fixed font: 8 x 14 cells, 8-pixel advance.
namespace ofBitmapFont {

constexpr int cellWidth = 8;
constexpr int cellHeight = 14;
constexpr int cellAscent = 11;       // cell rows above the anchor's y
constexpr float lineHeight = 13.6f;  // pen drop per newline
constexpr int tabColumns = 8;

// The 14 rows of a printable character (32..126), bottom row first with the
// leftmost pixel in the most significant bit, as glBitmap takes them; nullptr
// for any other byte.
const std::uint8_t* glyphRows(unsigned char character);

// Lays text out from the anchor (x, y) in window pixels, y down, and calls
// place(character, cellLeft, cellTop) for each byte that draws a glyph.
// Newlines return to the anchor's x one line lower (line positions truncated
// to whole pixels), tabs move to the next multiple of tabColumns characters,
// other bytes below 32 and bytes above 127 neither draw nor advance.
template <typename Place>
void layout(const std::string& text, float x, float y, Place&& place) {
    int column = 0;
    int line = 0;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\n') {
            column = 0;
            ++line;
        } else if (c == '\t') {
            column = (column / tabColumns + 1) * tabColumns;
        } else if (c >= 32 && c <= 127) {
            const int lineTop = static_cast<int>(y + static_cast<float>(line) * lineHeight);
            place(c, static_cast<int>(x) + column * cellWidth, lineTop - cellAscent);
            ++column;
        }
    }
}

}  // namespace ofBitmapFont
