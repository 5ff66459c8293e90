#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ofConsoleWrite.h"

// Writes text to the console on a thread of its own, in the order it was
// posted, so that a stream that blocks (a stopped terminal, a full pipe, a
// console in selection mode) never holds the thread that posts: that one
// sends the presses and draws. What the queue cannot hold is dropped and
// counted, and so is what the stream withholds; once lines go through again,
// one line on each stream says how many of its own it lost, where they would
// have been.
class ofLogWriter {
public:
    // Writes one text whole, waiting as long as its stream takes, or says why
    // not (ofConsoleWrite). A text the stream failed is lost as it always was,
    // uncounted: the stream did not block. A withheld one is counted as
    // dropped.
    using Sink = std::function<ofConsoleWritten(ofConsoleStream, const std::string&)>;

    // At most capacity texts wait while one is being written. Without a
    // thread (the system refuses one), each text is written as it is posted.
    ofLogWriter(Sink sink, std::size_t capacity);
    // Writes what is queued, waiting as long as the sink takes, then ends the
    // thread.
    ~ofLogWriter();
    ofLogWriter(const ofLogWriter&) = delete;
    ofLogWriter& operator=(const ofLogWriter&) = delete;

    // Queues text for its stream; never waits for the sink.
    void post(ofConsoleStream stream, std::string text);

    // Waits at most patience for everything posted so far to be written;
    // true if it was.
    bool flush(std::chrono::milliseconds patience);

private:
    using Counts = std::array<std::size_t, 2>;  // per stream, in ofConsoleStream's order
    struct Text {
        ofConsoleStream stream;
        std::string text;
        std::size_t reports = 0;  // the dropped texts it tells of, if it is such a line
    };

    void run();
    // With the lock held: puts the lines that tell of dropped texts in the queue.
    void queueDropReports();
    // Everything written, or counted while the stream withholds.
    bool written() const { return queue.empty() && !writing && (withholding || dropped == Counts{}); }

    Sink sink;
    std::size_t capacity;
    std::mutex mutex;
    std::condition_variable changed;  // a text posted or written, or the end asked for
    std::deque<Text> queue;
    Counts dropped{};
    bool writing = false;
    bool withholding = false;  // the last text was withheld: the counts wait for the next one
    bool ending = false;
    bool threaded = false;
    std::thread thread;  // last: it starts once the rest is ready
};
