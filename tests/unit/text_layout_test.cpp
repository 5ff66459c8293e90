// Where the bitmap font puts each character's cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofBitmapFont.h"

namespace {

struct Cell {
    unsigned char character;
    int left;
    int top;
    bool operator==(const Cell& other) const {
        return character == other.character && left == other.left && top == other.top;
    }
};

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
    return out << "{" << static_cast<int>(cell.character) << " at " << cell.left << "," << cell.top << "}";
}

std::vector<Cell> layOut(const std::string& text, float x = 10, float y = 25) {
    std::vector<Cell> cells;
    ofBitmapFont::layout(text, x, y, [&](unsigned char c, int left, int top) {
        cells.push_back({c, left, top});
    });
    return cells;
}

}  // namespace

TEST(TextLayout, CellsAdvanceByEightAndSitElevenAboveTheAnchor) {
    const std::vector<Cell> expected = {{'I', 10, 14}, {'P', 18, 14}, {':', 26, 14}, {' ', 34, 14}};
    EXPECT_EQ(layOut("IP: "), expected);
}

TEST(TextLayout, NewlinesDropThirteenPointSixPixelsTruncated) {
    // Lines at 25, 38.6, 52.2 and 65.8: truncated to 25, 38, 52, 65.
    const std::vector<Cell> expected = {{'a', 10, 14}, {'b', 10, 27}, {'c', 10, 41}, {'d', 10, 54}};
    EXPECT_EQ(layOut("a\nb\nc\nd\n"), expected);
}

TEST(TextLayout, TabsMoveToTheNextMultipleOfEightColumns) {
    // Columns 0, 8, 24 and 32: a tab right on a multiple still moves a whole stop.
    const std::vector<Cell> expected = {
        {'a', 10, 14}, {'b', 10 + 8 * 8, 14}, {'c', 10 + 24 * 8, 14}, {'d', 10 + 32 * 8, 14}};
    EXPECT_EQ(layOut("a\tb\t\tc\td"), expected);
}

TEST(TextLayout, ControlBytesAndBytesAbove127NeitherDrawNorAdvance) {
    const std::string text = std::string("a\x01\x1b\r") + "\x80\xff\xe9" + "b\x7f" + "c";
    const std::vector<Cell> expected = {{'a', 10, 14}, {'b', 18, 14}, {0x7f, 26, 14}, {'c', 34, 14}};
    EXPECT_EQ(layOut(text), expected);
}

TEST(TextLayout, PrintableCharactersHaveGlyphsAndOthersNone) {
    EXPECT_NE(ofBitmapFont::glyphRows('A'), nullptr);
    EXPECT_NE(ofBitmapFont::glyphRows('~'), nullptr);
    EXPECT_EQ(ofBitmapFont::glyphRows(0x7f), nullptr);
    EXPECT_EQ(ofBitmapFont::glyphRows('\n'), nullptr);
    const std::uint8_t* space = ofBitmapFont::glyphRows(' ');
    for (int row = 0; row < ofBitmapFont::cellHeight; ++row) {
        EXPECT_EQ(space[row], 0);
    }
}
