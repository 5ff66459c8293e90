#pragma once

#include <string>

#include "ofConsoleWrite.h"

// Severity of a log line; lines below the level in force are dropped.
enum ofLogLevel {
    OF_LOG_VERBOSE,
    OF_LOG_NOTICE,
    OF_LOG_WARNING,
    OF_LOG_ERROR,
    OF_LOG_FATAL_ERROR,
    OF_LOG_SILENT
};

// Writes "[level] module: message" and a line end: error and fatal to standard
// error, the rest to standard output. An empty module leaves out "module: ".
void ofLog(ofLogLevel level, const std::string& module, const std::string& message);

// The whole line ofLog writes, line end included.
std::string ofLogLine(ofLogLevel level, const std::string& module, const std::string& message);

// Writes a line of the program's own, without level or module (a status
// line), and a line end, to the stream given, the way ofLog writes its lines.
void ofLogStatusLine(ofConsoleStream stream, const std::string& line);

// From now on, the lines of ofLog and ofLogStatusLine are written by a thread
// of their own, each whole: a standard stream that blocks never holds the
// caller, and lines it cannot take are dropped and then counted
// (ofLogWriter.h). The lines still waiting are written at exit, within a
// short wait. Until then (and in the tests, which catch them there) they go
// to std::cout and std::cerr.
void ofLogToConsoleInBackground();

// Waits, a short while at most, for the lines logged so far to be written:
// before the window first shows, and for an exit that skips the exit handlers.
void ofLogFlush();

inline void ofLogNotice(const std::string& module, const std::string& message) {
    ofLog(OF_LOG_NOTICE, module, message);
}
inline void ofLogWarning(const std::string& module, const std::string& message) {
    ofLog(OF_LOG_WARNING, module, message);
}
inline void ofLogError(const std::string& module, const std::string& message) {
    ofLog(OF_LOG_ERROR, module, message);
}

// The seven-character name that stands between the brackets.
const char* ofGetLogLevelName(ofLogLevel level);

// Text from outside (a host name from a file, say) made safe to put in one log
// line: bytes outside printable ASCII, the quote and the backslash become \xNN.
std::string ofLogEscape(const std::string& text);

// The same, between double quotes: how a line names a text from outside.
std::string ofLogQuoted(const std::string& text);

// A path made safe for one log line: only control characters become \xNN,
// so that Windows' backslashes and any script stay readable.
std::string ofLogEscapePath(const std::string& path);

// The same, between double quotes: how a line names a path (or a system
// object's name, which has a path's backslashes).
std::string ofLogQuotedPath(const std::string& path);
