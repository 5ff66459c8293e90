// Where the bitmap font puts each character's cell.
#include <gtest/gtest.h>

#include <climits>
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

struct Viewport {
    int width;
    int height;
};

// Wide enough for every cell of the cases that are not about the edges.
constexpr Viewport wide{1024, 768};

std::vector<Cell> layOut(const std::string& text, float x = 10, float y = 25, Viewport viewport = wide) {
    std::vector<Cell> cells;
    ofBitmapFont::layout(text, x, y, viewport.width, viewport.height,
                         [&](unsigned char c, int left, int top) {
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

TEST(TextLayout, EveryByteWithACellHasAGlyphExceptDelete) {
    // The layout and the glyph table agree on the printable range, whichever is changed.
    for (int byte = 0; byte <= UCHAR_MAX; ++byte) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\n' || c == '\t') {
            continue;
        }
        const bool takesCell = !layOut(std::string(1, static_cast<char>(c))).empty();
        EXPECT_EQ(takesCell, ofBitmapFont::glyphRows(c) != nullptr || c == 0x7f) << byte;
    }
}

TEST(TextLayout, OnlyCellsReachingIntoTheViewportAreLaidOut) {
    const struct {
        const char* what;
        std::string text;
        float x;
        float y;
        Viewport viewport;
        std::vector<Cell> expected;
    } cases[] = {
        // A cell that starts one pixel inside still shows its first column.
        {"the right edge",
         "abcd\ne",
         10,
         25,
         {27, 200},
         {{'a', 10, 14}, {'b', 18, 14}, {'c', 26, 14}, {'e', 10, 27}}},
        {"a tab past the right edge", "a\tb\nc", 10, 25, {74, 200}, {{'a', 10, 14}, {'c', 10, 27}}},
        // Line tops 14, 27, 41: the third starts on the bottom edge.
        {"the bottom edge", "a\nb\nc\nd", 10, 25, {200, 41}, {{'a', 10, 14}, {'b', 10, 27}}},
        // Cells from -20, -12 and -4: the first two end at or before the left edge.
        {"the left edge", "abcd", -20, 25, {200, 200}, {{'c', -4, 14}, {'d', 4, 14}}},
        // Baselines -3 and 10.6: the first line's cells end on the top edge, the second's start above it.
        {"the top edge", "ab\ncd", 10, -3, {200, 200}, {{'c', 10, -1}, {'d', 18, -1}}},
        {"an empty viewport", "abc", 10, 25, {0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layOut(c.text, c.x, c.y, c.viewport), c.expected);
    }
}

TEST(TextLayout, TabsBeyondAnyIntColumnAreSkippedWithoutOverflow) {
    // Eight columns a tab, eight pixels a column: past INT_MAX pixels from
    // the anchor, where a pen kept in int would wrap round into view.
    const std::size_t tabs = INT_MAX / (ofBitmapFont::tabColumns * ofBitmapFont::cellWidth) + 1;
    const std::string text = "IP: " + std::string(tabs, '\t') + "X\nport: 9";
    std::vector<Cell> expected = {{'I', 10, 14}, {'P', 18, 14}, {':', 26, 14}, {' ', 34, 14}};
    const std::string second = "port: 9";
    for (std::size_t i = 0; i < second.size(); ++i) {
        expected.push_back({static_cast<unsigned char>(second[i]), 10 + 8 * static_cast<int>(i), 27});
    }
    EXPECT_EQ(layOut(text, 10, 25, {200, 200}), expected);
}

TEST(TextLayout, PiecesLayOutAsTheTextTheyMakeTogether) {
    // Tabs count from the line's start, and a line cut at the right edge
    // stays cut into the next piece, up to its newline.
    const std::string text = "IP: a\tbcdefgh\tij\nport: 9\n\tk";
    const Viewport narrow{90, 200};
    const std::vector<Cell> whole = layOut(text, 10, 25, narrow);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        for (std::size_t second = cut; second <= text.size(); ++second) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + " and " + std::to_string(second));
            std::vector<Cell> cells;
            const auto place = [&](unsigned char c, int left, int top) { cells.push_back({c, left, top}); };
            ofBitmapFont::Layout<decltype(place)> layout(10, 25, narrow.width, narrow.height, place);
            const std::string_view all(text);
            layout.add(all.substr(0, cut));
            layout.add(all.substr(cut, second - cut));
            layout.add(all.substr(second));
            EXPECT_EQ(cells, whole);
        }
    }
}
