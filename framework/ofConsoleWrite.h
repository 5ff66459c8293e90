#pragma once

#include <string>

// The two streams a console program writes to.
enum class ofConsoleStream { output, error };

// Writes text whole to standard output or standard error, waiting as long as
// the stream takes (a stopped terminal, a full pipe, a console in selection
// mode: the caller waits with it). False when the stream fails (a full disk,
// a reader that has gone): the text is then lost. One file per platform.
bool ofConsoleWrite(ofConsoleStream stream, const std::string& text);
