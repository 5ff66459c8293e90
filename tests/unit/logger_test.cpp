// The framework log line, its streams, and the writer that keeps a blocked
// stream from holding the program.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ofLog.h"
#include "ofLogWriter.h"
#include "support/capture.h"

TEST(Logger, LinesCarryPaddedLevelAndModuleOnTheirStreams) {
    const StreamCapture capture;
    ofLogNotice("ofApp", "ready");
    ofLogWarning("", "no module");
    ofLogError("ofxOscSender", "trying to send before setup");
    ofLog(OF_LOG_FATAL_ERROR, "m", "gone");
    ofLog(OF_LOG_VERBOSE, "m", "below the level in force");
    EXPECT_EQ(capture.standardOutput(), "[notice ] ofApp: ready\n[warning] no module\n");
    EXPECT_EQ(capture.standardError(),
              "[ error ] ofxOscSender: trying to send before setup\n[ fatal ] m: gone\n");
}

TEST(Logger, EscapeKeepsOutsideTextOnOneLine) {
    EXPECT_EQ(ofLogEscape("studio-a.local"), "studio-a.local");
    EXPECT_EQ(ofLogEscape("a\nb\"c\\d\x7f\xe9"), "a\\x0ab\\x22c\\x5cd\\x7f\\xe9");
    // A path keeps its backslashes and its script; only control characters go.
    EXPECT_EQ(ofLogEscapePath("C:\\Aufnahmen \xc3\x9c"
                              "bersicht\\data\n[ error ] x"),
              "C:\\Aufnahmen \xc3\x9c"
              "bersicht\\data\\x0a[ error ] x");
}

TEST(Logger, AFailedWriteCostsOnlyItsOwnLine) {
    // A full disk or a gone reader sets the stream's error state; the
    // lines after the disk is freed must still be written.
    const StreamCapture capture;
    std::cout.setstate(std::ios::badbit);
    std::cerr.setstate(std::ios::failbit);
    ofLogWarning("m", "after the disk was freed");
    ofLogError("m", "and on standard error");
    EXPECT_EQ(capture.standardOutput(), "[warning] m: after the disk was freed\n");
    EXPECT_EQ(capture.standardError(), "[ error ] m: and on standard error\n");
}

namespace {
using std::chrono::milliseconds;
using std::chrono::seconds;

// A console the test stops and starts again, as Ctrl-S and Ctrl-Q do a
// terminal's output: a write waits while it is stopped. Every wait is
// bounded, so that a writer that never lets go fails the test instead of
// hanging it.
class StoppableConsole {
public:
    ofConsoleWritten write(ofConsoleStream stream, const std::string& text) {
        std::unique_lock<std::mutex> lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait_for(lock, seconds(10), [this] { return passes != 0; });
        if (passes > 0) {
            --passes;
        }
        if (failing > 0) {
            --failing;
            return ofConsoleWritten::failed;
        }
        if (withholding) {
            return ofConsoleWritten::withheld;
        }
        lines.push_back((stream == ofConsoleStream::error ? "err: " : "out: ") + text);
        return ofConsoleWritten::whole;
    }
    ofLogWriter::Sink sink() {
        return [this](ofConsoleStream stream, const std::string& text) { return write(stream, text); };
    }

    void stop() { set(passes, 0); }
    void start() { set(passes, running); }
    // Lets one more write through, then stops again.
    void letOneThrough() { set(passes, 1); }
    // The next count writes fail, as on a full disk.
    void failNext(int count) { set(failing, count); }
    // Each write is withheld from now on, or no more, as the terminal of a
    // job in the background (under "stty tostop") and in the foreground.
    void withhold(bool on) {
        const std::lock_guard<std::mutex> lock(mutex);
        withholding = on;
    }

    // Waits until count writes have begun in all.
    bool waitEntered(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, seconds(10), [&] { return entered >= count; });
    }
    std::vector<std::string> written() {
        const std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

private:
    static constexpr int running = -1;
    void set(int& field, int value) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            field = value;
        }
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    int passes = running;  // writes that may finish before it stops again; running: all
    int failing = 0;
    bool withholding = false;
    int entered = 0;
    std::vector<std::string> lines;
};

const std::string outputDropped = "out: [warning] ofLog: 2 lines dropped while the output was blocked\n";
const std::string errorDropped = "err: [ error ] ofLog: 1 line dropped while the output was blocked\n";
}  // namespace

TEST(LogWriter, WritesInTheOrderPostedAndAllOfItBeforeItEnds) {
    StoppableConsole console;
    {
        ofLogWriter writer(console.sink(), 8);
        writer.post(ofConsoleStream::output, "1\n");
        writer.post(ofConsoleStream::error, "2\n");
        writer.post(ofConsoleStream::output, "3\n");
    }
    EXPECT_EQ(console.written(), (std::vector<std::string>{"out: 1\n", "err: 2\n", "out: 3\n"}));
}

TEST(LogWriter, AStoppedStreamDropsWhatTheQueueCannotHoldAndCountsItOnceItRuns) {
    StoppableConsole console;
    console.stop();
    ofLogWriter writer(console.sink(), 2);
    writer.post(ofConsoleStream::output, "held\n");
    ASSERT_TRUE(console.waitEntered(1));
    // None of these waits for the stopped stream.
    writer.post(ofConsoleStream::error, "queued\n");
    writer.post(ofConsoleStream::output, "queued\n");
    writer.post(ofConsoleStream::output, "dropped\n");
    writer.post(ofConsoleStream::error, "dropped\n");
    writer.post(ofConsoleStream::output, "dropped\n");
    EXPECT_FALSE(writer.flush(milliseconds(10))) << "a stopped stream does not hold the one who waits";
    // Nothing more is posted: the count comes when the stream takes lines again.
    console.start();
    ASSERT_TRUE(writer.flush(seconds(10)));
    EXPECT_EQ(console.written(), (std::vector<std::string>{"out: held\n", "err: queued\n", "out: queued\n",
                                                           outputDropped, errorDropped}));
}

TEST(LogWriter, TheCountStandsWhereTheLinesWereDropped) {
    StoppableConsole console;
    console.stop();
    ofLogWriter writer(console.sink(), 1);
    writer.post(ofConsoleStream::output, "held\n");
    ASSERT_TRUE(console.waitEntered(1));
    writer.post(ofConsoleStream::output, "queued\n");
    writer.post(ofConsoleStream::output, "dropped\n");
    writer.post(ofConsoleStream::error, "dropped\n");
    writer.post(ofConsoleStream::output, "dropped\n");
    // The stream takes one line and stops again: there is room for a new one,
    // which comes after the count of those lost before it.
    console.letOneThrough();
    ASSERT_TRUE(console.waitEntered(2));
    writer.post(ofConsoleStream::output, "after\n");
    console.start();
    ASSERT_TRUE(writer.flush(seconds(10)));
    EXPECT_EQ(console.written(), (std::vector<std::string>{"out: held\n", "out: queued\n", outputDropped,
                                                           errorDropped, "out: after\n"}));
}

TEST(LogWriter, AFailedWriteLosesOnlyItsOwnLineUncounted) {
    // A full disk: the stream did not block, and the next line is written.
    StoppableConsole console;
    console.failNext(1);
    ofLogWriter writer(console.sink(), 2);
    writer.post(ofConsoleStream::output, "lost\n");
    writer.post(ofConsoleStream::output, "written\n");
    ASSERT_TRUE(writer.flush(seconds(10)));
    EXPECT_EQ(console.written(), std::vector<std::string>{"out: written\n"});
}

TEST(LogWriter, WithheldLinesAreCountedWhenALineGoesThroughAndNeverHoldTheOneWhoWaits) {
    StoppableConsole console;
    console.withhold(true);
    ofLogWriter writer(console.sink(), 8);
    writer.post(ofConsoleStream::error, "withheld\n");
    writer.post(ofConsoleStream::output, "withheld\n");
    ASSERT_TRUE(console.waitEntered(2));
    writer.post(ofConsoleStream::output, "withheld\n");
    // Counted, not waited for: flushing (before the window shows, at exit) returns at once.
    EXPECT_TRUE(writer.flush(seconds(10)));
    EXPECT_TRUE(console.written().empty());
    console.withhold(false);
    writer.post(ofConsoleStream::output, "through\n");
    ASSERT_TRUE(writer.flush(seconds(10)));
    EXPECT_EQ(console.written(), (std::vector<std::string>{outputDropped, errorDropped, "out: through\n"}));
}
