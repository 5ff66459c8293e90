#include "ofxXmlSettings.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "ofDataPath.h"
#include "ofLog.h"
#include "ofXmlShape.h"

namespace {
const char* const moduleName = "ofxXmlSettings";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool readWhole(std::FILE* file, std::string& text) {
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    return std::ferror(file) == 0;
}

}  // namespace

bool ofScanDecimalInt(const char* text, int& value) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p) != 0) {
        ++p;
    }
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    if (std::isdigit(*p) == 0) {
        return false;
    }
    // Accumulated as a magnitude with a ceiling, so no digit string overflows.
    const long long ceiling = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; std::isdigit(*p) != 0; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > ceiling) {
            magnitude = ceiling;
        }
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

ofxXmlSettings::ofxXmlSettings() = default;

bool ofxXmlSettings::loadFile(const std::string& name) {
    path.clear();
    document = TiXmlDocument();
    const std::string fileName = ofToDataPath(name);

    // Only a regular file is opened: a directory or a FIFO by that name would
    // make the loader misjudge the size or wait forever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) {
        return false;
    }
    const File file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        return false;
    }
    std::string text;
    if (!readWhole(file.get(), text)) {
        return false;
    }
    // Refused before TinyXML sees it: its parser recurses once per level.
    const ofXmlShape shape = ofMeasureXml(text);
    if (shape.depth > maxNestingDepth) {
        ofLogError(moduleName, "loadFile(): \"" + ofLogEscape(name) + "\" is nested deeper than " +
                                   std::to_string(maxNestingDepth) + " levels");
        return false;
    }
    if (shape.elementStarts > maxElements) {
        ofLogError(moduleName, "loadFile(): \"" + ofLogEscape(name) + "\" has more than " +
                                   std::to_string(maxElements) + " elements");
        return false;
    }
    std::rewind(file.get());
    // TinyXML's own loader reads it again, so its handling of line ends and
    // encodings applies unchanged.
    return document.LoadFile(file.get());
}

TiXmlNode* ofxXmlSettings::current() const {
    if (path.empty()) {
        return const_cast<TiXmlDocument*>(&document);
    }
    return path.back();
}

bool ofxXmlSettings::pushTag(const std::string& tag, int which) {
    TiXmlElement* child = TiXmlHandle(current()).ChildElement(tag, which).ToElement();
    if (child == nullptr) {
        ofLogError(moduleName, "pushTag(): tag \"" + tag + "\" not found");
        return false;
    }
    path.push_back(child);
    return true;
}

int ofxXmlSettings::popTag() {
    if (!path.empty()) {
        path.pop_back();
    }
    return getPushLevel();
}

const char* ofxXmlSettings::findAttribute(const std::string& tag, const std::string& attribute,
                                          int which) const {
    const TiXmlElement* element = TiXmlHandle(current()).ChildElement(tag, which).ToElement();
    return element == nullptr ? nullptr : element->Attribute(attribute.c_str());
}

std::string ofxXmlSettings::getAttribute(const std::string& tag, const std::string& attribute,
                                         const std::string& defaultValue, int which) const {
    const char* value = findAttribute(tag, attribute, which);
    return value == nullptr ? defaultValue : std::string(value);
}

int ofxXmlSettings::getAttribute(const std::string& tag, const std::string& attribute, int defaultValue,
                                 int which) const {
    const char* value = findAttribute(tag, attribute, which);
    int number = defaultValue;
    if (value == nullptr || !ofScanDecimalInt(value, number)) {
        return defaultValue;
    }
    return number;
}
