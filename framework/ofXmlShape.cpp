#include "ofXmlShape.h"

#include <cctype>
#include <cstring>

namespace {

// TinyXML starts an element at "<" followed by a letter, "_" or any byte
// above 126 (part of a UTF-8 name).
bool startsElementName(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalpha(byte) != 0 || c == '_';
}

class Scanner {
public:
    explicit Scanner(const std::string& text) : text(text) {}

    // Returns the change in depth made by the markup starting at text[i] == '<'
    // and moves i past it.
    int markup(int depth) {
        if (startsWith("<!--")) {
            skipPast("-->");
            return 0;
        }
        if (startsWith("<![CDATA[")) {
            skipPast("]]>");
            return 0;
        }
        if (startsWith("</") && depth > 0) {
            tag();
            return -1;
        }
        if (i + 1 < text.size() && startsElementName(text[i + 1])) {
            return tag() ? 0 : 1;
        }
        // Declarations, processing instructions, DOCTYPE and anything else
        // TinyXML keeps as an unknown node: up to the first ">".
        skipPast(">");
        return 0;
    }

    bool atEnd() const { return i >= text.size(); }
    bool atMarkup() const { return text[i] == '<'; }
    void advance() { ++i; }

private:
    bool startsWith(const char* prefix) const { return text.compare(i, std::strlen(prefix), prefix) == 0; }

    void skipPast(const char* end) {
        const std::size_t found = text.find(end, i + 1);
        i = found == std::string::npos ? text.size() : found + std::strlen(end);
    }

    // Moves past a start or end tag, honouring quoted attribute values.
    // True when the tag closes itself ("/>").
    bool tag() {
        char quote = 0;
        for (++i; i < text.size(); ++i) {
            const char c = text[i];
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                const bool selfClosing = text[i - 1] == '/';
                ++i;
                return selfClosing;
            }
        }
        return false;
    }

    const std::string& text;
    std::size_t i = 0;
};

}  // namespace

ofXmlShape ofMeasureXml(const std::string& text) {
    ofXmlShape shape;
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == '<' && startsElementName(text[at + 1])) {
            ++shape.elementStarts;
        }
    }
    Scanner scanner(text);
    int depth = 0;
    while (!scanner.atEnd()) {
        if (scanner.atMarkup()) {
            depth += scanner.markup(depth);
            shape.depth = depth > shape.depth ? depth : shape.depth;
        } else {
            scanner.advance();
        }
    }
    return shape;
}
