/*
 * Keeps the glyph bitmaps in one constant table indexed by distance from firstGlyph, so entries
 * must follow character order: 'A' (65) is entry 33.
 */
#include "ofBitmapFont.h"

namespace {
const std::uint8_t glyphs[][ofBitmapFont::cellHeight] = {
#include "ofBitmapFontGlyphs.inc"
};
using ofBitmapFont::firstGlyph;
using ofBitmapFont::lastGlyph;
static_assert(sizeof glyphs / sizeof glyphs[0] == lastGlyph - firstGlyph + 1, "one glyph per character");
}  // namespace

const std::uint8_t* ofBitmapFont::glyphRows(unsigned char character) {
    if (character < firstGlyph || character > lastGlyph) {
        return nullptr;
    }
    return glyphs[character - firstGlyph];
}
