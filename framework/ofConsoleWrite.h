#pragma once

#include <string>

// The two streams a console program writes to.
enum class ofConsoleStream { output, error };

// What became of a text handed to ofConsoleWrite.
enum class ofConsoleWritten {
    whole,
    // The stream failed (a full disk, a reader that has gone): the text is lost.
    failed,
    // Not tried: the stream may not be written now, and trying would stop the
    // whole program (the terminal of a job in the background, with "stty
    // tostop"). The text counts as dropped, as when a stream blocks.
    withheld
};

// Writes text whole to standard output or standard error, waiting as long as
// the stream takes (a stopped terminal, a full pipe, a console in selection
// mode: the caller waits with it). One file per platform.
ofConsoleWritten ofConsoleWrite(ofConsoleStream stream, const std::string& text);
