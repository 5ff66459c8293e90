#pragma once

#include <cstddef>
#include <string>

// How deep and how large a tree an XML text would make, judged from its
// markup alone, before any parser recurses into it.
struct ofXmlShape {
    // Deepest element nesting, following tags, comments, CDATA and other
    // markup the way TinyXML tells them apart.
    int depth = 0;
    // Every "<" that could open an element, wherever it stands (comments
    // and attribute values included): no parse can nest deeper than this.
    std::size_t elementStarts = 0;
};

ofXmlShape ofMeasureXml(const std::string& text);
