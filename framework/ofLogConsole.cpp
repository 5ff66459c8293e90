// The standard streams behind std::cout and std::cerr, written on a thread
// of their own (ofLogToConsoleInBackground, ofLogFlush in ofLog.h).
#include <cstdlib>
#include <iostream>

#include "ofConsoleWrite.h"
#include "ofLog.h"
#include "ofLogStreamBuffer.h"
#include "ofLogWriter.h"

// Why a thread, and not non-blocking writes on the caller's: a terminal's
// open file is shared with the shell that started the program, and
// O_NONBLOCK set on it would be the shell's too; a console on Windows has no
// way to write without waiting at all. The thread's writes wait as long as
// the stream does, and only its queue decides what is dropped.
namespace {
// Enough for a burst of lines while the stream is stopped for a moment;
// little memory however long it stays stopped.
constexpr std::size_t queuedLines = 64;
// What an exit waits for the last lines: long enough for any stream that
// takes them, short enough that a stopped one does not hold the exit.
constexpr std::chrono::milliseconds exitPatience{100};

struct Console {
    ofLogWriter writer{ofConsoleWrite, queuedLines};
    ofLogStreamBuffer output{writer, ofConsoleStream::output};
    ofLogStreamBuffer error{writer, ofConsoleStream::error};
};

// Never destroyed: lines may come until the process's last moment, and the
// thread, waiting on a stopped terminal, may not end before the process does.
Console* console = nullptr;

void flushAtExit() { ofLogFlush(); }
}  // namespace

void ofLogToConsoleInBackground() {
    if (console != nullptr) {
        return;
    }
    console = new Console;
    std::cout.rdbuf(&console->output);
    std::cerr.rdbuf(&console->error);
    std::atexit(flushAtExit);
}

void ofLogFlush() {
    if (console == nullptr) {
        return;
    }
    console->output.postUnfinished();
    console->error.postUnfinished();
    console->writer.flush(exitPatience);
}
