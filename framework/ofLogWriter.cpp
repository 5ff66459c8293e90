#include "ofLogWriter.h"

#include <system_error>
#include <utility>

#include "ofLog.h"

namespace {
std::size_t indexOf(ofConsoleStream stream) { return stream == ofConsoleStream::error ? 1 : 0; }

// In the stream's own level: a warning among the output, an error among the errors.
std::string dropReport(ofConsoleStream stream, std::size_t count) {
    return ofLogLine(
        stream == ofConsoleStream::error ? OF_LOG_ERROR : OF_LOG_WARNING, "ofLog",
        std::to_string(count) + (count == 1 ? " line" : " lines") + " dropped while the output was blocked");
}
}  // namespace

ofLogWriter::ofLogWriter(Sink sink, std::size_t capacity) : sink(std::move(sink)), capacity(capacity) {
    try {
        thread = std::thread(&ofLogWriter::run, this);
        threaded = true;
    } catch (const std::system_error&) {
        // Written as posted, as before there was a thread for it.
    }
}

ofLogWriter::~ofLogWriter() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, or the thread could test the flag just before the change, miss the
        // notification and sleep on.
        ending = true;
    }
    changed.notify_all();
    if (thread.joinable()) {
        // run returns only once the queue is empty, so this waits for the sink to take everything
        // left.
        thread.join();
    }
}

void ofLogWriter::post(ofConsoleStream stream, std::string text) {
    if (!threaded) {
        sink(stream, text);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (queue.size() >= capacity) {
            ++dropped[indexOf(stream)];
            return;
        }
        // Room again: the loss is told where it happened, before this text.
        queueDropReports();
        // Reports are not held to the capacity: with 63 of 64 places taken and losses on both
        // streams, the queue grows to 66.
        queue.push_back({stream, std::move(text)});
    }
    // The thread and flush wait on the same variable, so waking just one could pick the wrong one.
    changed.notify_all();
}

bool ofLogWriter::flush(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, patience, [this] { return written(); });
}

void ofLogWriter::queueDropReports() {
    for (const ofConsoleStream stream : {ofConsoleStream::output, ofConsoleStream::error}) {
        std::size_t& count = dropped[indexOf(stream)];
        if (count > 0) {
            queue.push_back({stream, dropReport(stream, count), count});
            count = 0;
        }
    }
}

void ofLogWriter::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (queue.empty() && !withholding) {
            // Everything waiting is written: the stream takes lines again.
            queueDropReports();
        }
        if (queue.empty()) {
            if (ending) {
                return;
            }
            changed.wait(lock, [this] { return !queue.empty() || ending; });
            continue;
        }
        const Text next = std::move(queue.front());
        queue.pop_front();
        writing = true;
        lock.unlock();
        const ofConsoleWritten outcome = sink(next.stream, next.text);
        lock.lock();
        writing = false;
        withholding = outcome == ofConsoleWritten::withheld;
        if (withholding) {
            // Told with the next text that goes through, if it does.
            dropped[indexOf(next.stream)] += next.reports > 0 ? next.reports : 1;
        }
        changed.notify_all();
    }
}
