// Where the log's lines and the status lines go: to the writer's thread once
// ofLogToConsoleInBackground has started it, to std::cout and std::cerr
// before (ofLog.h).
#include <cstdlib>
#include <iostream>
#include <utility>

#include "ofConsoleWrite.h"
#include "ofLog.h"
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

// Never destroyed: lines may come until the process's last moment, and the
// thread, waiting on a stopped terminal, may not end before the process does.
ofLogWriter* writer = nullptr;

void flushAtExit() { ofLogFlush(); }

// One whole line, handed on as it is.
void print(ofConsoleStream stream, std::string line) {
    if (writer != nullptr) {
        writer->post(stream, std::move(line));
        return;
    }
    std::ostream& out = stream == ofConsoleStream::error ? std::cerr : std::cout;
    // A failed write (a full disk, a gone reader) leaves the stream's error
    // state set, which would drop every later line: each line tries afresh.
    out.clear();
    // Flushed at once: the line may be the last thing a watcher of the
    // console sees before the program is stopped.
    out << line << std::flush;
}
}  // namespace

void ofLog(ofLogLevel level, const std::string& module, const std::string& message) {
    // Notice is the level in force: verbose lines are dropped.
    if (level < OF_LOG_NOTICE || level == OF_LOG_SILENT) {
        return;
    }
    print(level >= OF_LOG_ERROR ? ofConsoleStream::error : ofConsoleStream::output,
          ofLogLine(level, module, message));
}

void ofLogStatusLine(ofConsoleStream stream, const std::string& line) { print(stream, line + '\n'); }

void ofLogToConsoleInBackground() {
    if (writer != nullptr) {
        return;
    }
    writer = new ofLogWriter(ofConsoleWrite, queuedLines);
    std::atexit(flushAtExit);
}

void ofLogFlush() {
    if (writer != nullptr) {
        writer->flush(exitPatience);
    }
}
