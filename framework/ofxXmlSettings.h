#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <vector>

// Reads settings from an XML file through TinyXML. A cursor walks the tree:
// pushTag enters a child element, popTag goes back to its parent, and the
// attribute reads look at the children of the current element.
class ofxXmlSettings {
public:
    // Files beyond these bounds are refused before TinyXML sees them. They
    // count plain bytes, so no markup can hide from them: TinyXML nests no
    // deeper than the number of "<" (its parser recurses once per level) and
    // makes no more attributes than the number of "=" (it looks each one up
    // in a list: quadratic time). No settings file comes near any of them.
    static constexpr std::size_t mebibyte = std::size_t{1024} * 1024;
    static constexpr std::size_t maxFileBytes = 64 * mebibyte;
    static constexpr std::size_t maxOpeningBrackets = 1000;
    static constexpr std::size_t maxEqualsSigns = 1000;
    // A file whose elements nest deeper is refused too (a settings file needs
    // two levels). TinyXML parses on a stack of its own, deep enough for as
    // many levels as the '<' bound allows, and this bound is checked on the
    // tree it made: the tree the cursor walks, and that is freed on the
    // caller's stack, stays shallow.
    static constexpr std::size_t maxNestingDepth = 32;

    ofxXmlSettings();

    // Loads the file (a name in the data folder). True when it was read whole
    // and parsed; the cursor is back at the document either way.
    bool loadFile(const std::string& name);

    // Makes the first child element named tag current. Logs an error and
    // keeps the cursor where it is when there is none.
    bool pushTag(const std::string& tag);

    // Goes back to the parent element; stays at the document at depth 0.
    void popTag();

    // The attribute of the first child element named tag, exactly as the
    // XML reader delivers it, or defaultValue when element or attribute is absent.
    std::string getAttribute(const std::string& tag, const std::string& attribute,
                             const std::string& defaultValue) const;

    // The same, scanned as a decimal integer (see ofScanDecimalInt);
    // defaultValue also when no digit can be read.
    int getAttribute(const std::string& tag, const std::string& attribute, int defaultValue) const;

private:
    TiXmlNode* current() const;
    const char* findAttribute(const std::string& tag, const std::string& attribute) const;

    TiXmlDocument document;
    std::vector<TiXmlElement*> path;  // the pushed elements, outermost first
};

// Scans text as a decimal integer: white space skipped, an optional sign, then
// the digits up to the first other character. Values beyond int's range
// saturate at its ends. False, and value untouched, when no digit is found.
bool ofScanDecimalInt(const char* text, int& value);
