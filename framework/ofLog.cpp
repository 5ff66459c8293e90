/*
 * Builds the text of log lines and writes nothing itself. ofLogLine joins level, module and
 * message unescaped, so callers pass outside text through the quoting functions first. Those share
 * escapeWhere and differ only in which bytes they escape.
 */
#include "ofLog.h"

#include <cstdio>

const char* ofGetLogLevelName(ofLogLevel level) {
    switch (level) {
        case OF_LOG_VERBOSE:
            return "verbose";
        case OF_LOG_NOTICE:
            return "notice ";
        case OF_LOG_WARNING:
            return "warning";
        case OF_LOG_ERROR:
            return " error ";
        case OF_LOG_FATAL_ERROR:
            return " fatal ";
        case OF_LOG_SILENT:
            return "silent ";
    }
    return "       ";
}

std::string ofLogLine(ofLogLevel level, const std::string& module, const std::string& message) {
    // The fixed parts take at most 13 characters (1 + 7 + 2 + 2 + 1), within the 16 reserved.
    std::string line;
    // One allocation: a message may be megabytes (a host from a file).
    line.reserve(message.size() + module.size() + 16);
    line += '[';
    line += ofGetLogLevelName(level);
    line += "] ";
    if (!module.empty()) {
        line += module;
        line += ": ";
    }
    line += message;
    line += '\n';
    return line;
}

namespace {
template <typename Escaped>
std::string escapeWhere(const std::string& text, Escaped isEscaped) {
    std::string escaped;
    escaped.reserve(text.size());
    // Unsigned, so a byte such as 0xe9 compares as 233 and prints as two digits, filling code
    // exactly with its terminator.
    for (unsigned char c : text) {
        if (isEscaped(c)) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            escaped += code;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}
}  // namespace

std::string ofLogEscape(const std::string& text) {
    // Escaping the backslash too keeps a literal \x41 distinct from an escaped byte.
    return escapeWhere(text, [](unsigned char c) { return c < 0x20 || c > 0x7e || c == '"' || c == '\\'; });
}

std::string ofLogQuoted(const std::string& text) { return "\"" + ofLogEscape(text) + "\""; }

std::string ofLogEscapePath(const std::string& path) {
    // Bytes from 0x80 pass, which keeps UTF-8 names whole.
    return escapeWhere(path, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

std::string ofLogQuotedPath(const std::string& path) { return "\"" + ofLogEscapePath(path) + "\""; }
