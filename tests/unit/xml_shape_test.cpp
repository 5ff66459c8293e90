// The markup measure that guards the XML parser's recursion.
#include <gtest/gtest.h>

#include <string>

#include "ofXmlShape.h"

namespace {
// Builds markup too deeply nested to write out by hand; zero times gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}
}  // namespace

// The two measures differ: depth skips tags inside comments and CDATA, and self-closing elements
// add none, but elementStarts counts each '<' that a name follows, wherever it stands. So the
// comment case has depth 0 and 4 starts. End tags with nothing open must not take the depth below
// zero, or the two elements after them would measure less than 2.
TEST(XmlShape, DepthFollowsTheMarkupAsTheParserSeesIt) {
    const struct {
        const char* what;
        std::string text;
        int depth;
        std::size_t elementStarts;
    } cases[] = {
        {"a configuration",
         "<?xml version=\"1.0\"?><takecaller><ip value=\"x\"/><port value=\"1\"/></takecaller>", 1, 3},
        {"self-closing with a quoted slash", "<a b=\"/\"><c d='x'/></a>", 1, 2},
        {"a '>' inside a quoted value", "<a b=\">\"><c/></a>", 1, 2},
        {"tags inside a comment", "<!-- <a><a><a> --><b/>", 0, 4},
        {"tags inside CDATA", "<a><![CDATA[<b><b>]]></a>", 1, 3},
        {"a DOCTYPE", "<!DOCTYPE a><a><b></b></a>", 2, 2},
        {"end tags before any element", "</a></a></a><a><a></a></a>", 2, 2},
        {"UTF-8 names", "<\xc3\xa9t\xc3\xa9><_x></_x></\xc3\xa9t\xc3\xa9>", 2, 2},
        {"'<' not opening an element", "<a>< 1 <2 </a>", 1, 1},
        {"unclosed", "<a><b><c", 3, 3},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ofXmlShape shape = ofMeasureXml(c.text);
        EXPECT_EQ(shape.depth, c.depth);
        EXPECT_EQ(shape.elementStarts, c.elementStarts);
    }
}

// At 200000 levels, a measure that called itself once per level could run out of stack.
TEST(XmlShape, DeepNestingIsMeasuredWithoutRecursion) {
    const ofXmlShape shape = ofMeasureXml(repeated("<a>", 200000) + repeated("</a>", 200000));
    EXPECT_EQ(shape.depth, 200000);
    EXPECT_EQ(shape.elementStarts, 200000u);
}
