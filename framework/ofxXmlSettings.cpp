#include "ofxXmlSettings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <system_error>

#include "ofDataPath.h"
#include "ofLog.h"
#include "ofOpenRegularFile.h"
#include "ofThreadWithStack.h"

namespace {
const char* const moduleName = "ofxXmlSettings";

// Reads the whole file, but never more than one byte past maxFileBytes,
// whatever size the system reports. False on a read error; refusal says which
// bound the file breaks, if any.
bool readBounded(ofRegularFile& file, std::string& text, std::string& refusal) {
    const std::size_t bound = ofxXmlSettings::maxFileBytes;
    const std::string tooLarge =
        "is larger than " + std::to_string(bound / ofxXmlSettings::mebibyte) + " MiB";
    if (file.size() > bound) {
        refusal = tooLarge;
        return true;
    }
    // Straight into the text, a chunk at a time: a buffer of its own would
    // sit on the stack, which a small stack limit cannot spare.
    constexpr std::size_t chunk = 65536;
    while (text.size() <= bound) {
        const std::size_t before = text.size();
        text.resize(before + std::min(chunk, bound + 1 - before));
        const long long got = file.read(&text[before], text.size() - before);
        text.resize(before + static_cast<std::size_t>(std::max(got, 0LL)));
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
    }
    const auto count = [&text](char c) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
    };
    if (text.size() > bound) {
        refusal = tooLarge;
    } else if (count('<') > ofxXmlSettings::maxOpeningBrackets) {
        refusal = "has more than " + std::to_string(ofxXmlSettings::maxOpeningBrackets) + " '<' characters";
    } else if (count('=') > ofxXmlSettings::maxEqualsSigns) {
        refusal = "has more than " + std::to_string(ofxXmlSettings::maxEqualsSigns) + " '=' characters";
    }
    return true;
}

// TinyXML's file loader would read the file a second time, by whatever size
// the system reports then; it is handed the bytes already read and bounded
// instead, prepared exactly as its loader prepares them: in their own buffer
// (the file's bytes and a NUL), CR LF and lone CR turned to LF in place up to
// the first NUL. The layout matters, not only the text: on some malformed
// text TinyXML reads on past the text's end, into the rest of that buffer.
void prepareAsTinyXmlLoaderDoes(std::string& bytes) {
    std::size_t read = 0;
    std::size_t write = 0;
    while (read < bytes.size() && bytes[read] != '\0') {
        if (bytes[read] == '\r') {
            bytes[write++] = '\n';
            ++read;
            if (read < bytes.size() && bytes[read] == '\n') {
                ++read;
            }
        } else {
            bytes[write++] = bytes[read++];
        }
    }
    if (write < bytes.size()) {
        bytes[write] = '\0';
    }
}

// TinyXML's parser recurses once per level of nesting, and so does freeing
// its tree: some 200 bytes a level, so a few hundred levels overflow a
// 72 KiB stack. Which '<' open a level is TinyXML's own to say: a character
// reference in text ("&#x" ... "x;") runs on over any '<' and '>' up to its
// ';', for one, so a scan of the text beforehand could count a level closed
// that TinyXML keeps open. Only the number of '<' bounds the depth whatever
// the markup. So the parse runs on a thread whose stack holds that many
// levels several times over, whatever the process's stack limit, and the
// depth is measured there on the tree itself; a tree too deep, or left by an
// error, is freed there too.
constexpr std::size_t parserStackBytes = ofxXmlSettings::mebibyte;

// Whether an element lies deeper than limit levels (the root's is 1). Walked
// without recursion: only elements have children.
bool nestsDeeperThan(const TiXmlDocument& document, std::size_t limit) {
    const TiXmlNode* node = &document;
    std::size_t level = 0;
    for (;;) {
        if (const TiXmlNode* child = node->FirstChild()) {
            node = child;
            ++level;
        } else {
            while (node != &document && node->NextSibling() == nullptr) {
                node = node->Parent();
                --level;
            }
            if (node == &document) {
                return false;
            }
            node = node->NextSibling();
        }
        if (level > limit && node->ToElement() != nullptr) {
            return true;
        }
    }
}

struct ParseJob {
    TiXmlDocument* document;
    const char* text;
    bool tooDeep;
};

void parse(ParseJob& job) {
    job.document->Parse(job.text);
    job.tooDeep = nestsDeeperThan(*job.document, ofxXmlSettings::maxNestingDepth);
    if (job.tooDeep || job.document->Error()) {
        job.document->Clear();
    }
}

extern "C" {
static void* runParseJob(void* job) {
    parse(*static_cast<ParseJob*>(job));
    return nullptr;
}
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
    ofRegularFile file;
    if (!ofOpenRegularFile(ofToDataPath(name), file)) {
        return false;
    }
    std::string bytes;
    std::string refusal;
    if (!readBounded(file, bytes, refusal)) {
        return false;
    }
    if (!refusal.empty()) {
        ofLogError(moduleName, "loadFile(): " + ofLogQuoted(name) + " " + refusal);
        return false;
    }
    if (bytes.empty()) {
        return false;
    }
    // What Notepad saves as "Unicode" or "Unicode big endian": the reader
    // takes UTF-8 only, and without a word the user could not tell why.
    if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0) {
        ofLogError(moduleName, "loadFile(): " + ofLogQuoted(name) + " is UTF-16; save it as UTF-8");
        return false;
    }
    prepareAsTinyXmlLoaderDoes(bytes);
    ParseJob job{&document, bytes.c_str(), false};
    if (const int error = ofRunOnThreadWithStack(parserStackBytes, ofThreadEnd::joined, runParseJob, &job);
        error != 0) {
        // Out of threads or memory: parsed here only when it cannot nest
        // deeper than the bound, which any stack can take.
        if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '<')) > maxNestingDepth) {
            ofLogError(moduleName, "loadFile(): " + ofLogQuoted(name) +
                                       " not parsed: no thread to parse it on (" +
                                       std::generic_category().message(error) + ")");
            return false;
        }
        parse(job);
    }
    if (job.tooDeep) {
        ofLogError(moduleName, "loadFile(): " + ofLogQuoted(name) + " nests elements deeper than " +
                                   std::to_string(maxNestingDepth) + " levels");
        return false;
    }
    return !document.Error();
}

TiXmlNode* ofxXmlSettings::current() const {
    if (path.empty()) {
        return const_cast<TiXmlDocument*>(&document);
    }
    return path.back();
}

bool ofxXmlSettings::pushTag(const std::string& tag) {
    TiXmlElement* child = TiXmlHandle(current()).FirstChildElement(tag).ToElement();
    if (child == nullptr) {
        ofLogError(moduleName, "pushTag(): tag " + ofLogQuoted(tag) + " not found");
        return false;
    }
    path.push_back(child);
    return true;
}

void ofxXmlSettings::popTag() {
    if (!path.empty()) {
        path.pop_back();
    }
}

const char* ofxXmlSettings::findAttribute(const std::string& tag, const std::string& attribute) const {
    const TiXmlElement* element = TiXmlHandle(current()).FirstChildElement(tag).ToElement();
    return element == nullptr ? nullptr : element->Attribute(attribute.c_str());
}

std::string ofxXmlSettings::getAttribute(const std::string& tag, const std::string& attribute,
                                         const std::string& defaultValue) const {
    const char* value = findAttribute(tag, attribute);
    return value == nullptr ? defaultValue : std::string(value);
}

int ofxXmlSettings::getAttribute(const std::string& tag, const std::string& attribute,
                                 int defaultValue) const {
    const char* value = findAttribute(tag, attribute);
    int number = defaultValue;
    if (value == nullptr || !ofScanDecimalInt(value, number)) {
        return defaultValue;
    }
    return number;
}
