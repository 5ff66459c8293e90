// The sender's parts that need no socket: the ring its record keeps, the
// record that pins an answer on its own datagram, the lines it writes, and
// the wake path its answers take (the listener's thread, tried on a pipe
// whose writer has gone, which the system reports as a socket's error is;
// and the loop's wake).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Datagrams.h"
#include "FixedRing.h"
#include "SentDatagrams.h"
#include "ip/AnswerListener.h"
#include "ofLoopListener.h"
#include "senderLines.h"
#include "support/capture.h"

namespace {
template <typename Ring>
std::vector<int> contents(const Ring& ring) {
    std::vector<int> values;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        values.push_back(ring[i]);
    }
    return values;
}
}  // namespace

TEST(Ring, KeepsTheNewestInOrderThroughWrapsErasesAndClears) {
    FixedRing<int, 4> ring;
    int next = 0;
    const auto push = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ring.push() = next++;
        }
    };
    // (what is done, what the ring then holds, oldest first)
    push(3);
    EXPECT_EQ(contents(ring), (std::vector<int>{0, 1, 2}));
    push(3);  // full: the oldest go, never more than four
    EXPECT_EQ(contents(ring), (std::vector<int>{2, 3, 4, 5}));
    ring.popOldest();
    EXPECT_EQ(contents(ring), (std::vector<int>{3, 4, 5}));
    ring.erase(2);  // the newest
    EXPECT_EQ(contents(ring), (std::vector<int>{3, 4}));
    push(2);
    ring.erase(1);  // one between: the younger move up, across the wrap
    EXPECT_EQ(contents(ring), (std::vector<int>{3, 6, 7}));
    ring.erase(0);
    EXPECT_EQ(contents(ring), (std::vector<int>{6, 7}));
    ring.clear();
    EXPECT_TRUE(ring.empty());
    push(5);
    EXPECT_EQ(contents(ring), (std::vector<int>{9, 10, 11, 12}));
}

TEST(Record, AnAnswerIsForTheNewestDatagramItsQuoteBegins) {
    const std::string& start = datagrams::start();
    const std::string& stop = datagrams::stop();
    // (what the answer quotes, the command it names; empty: none)
    const struct {
        std::string quote;
        const char* command;
    } cases[] = {
        {start, "/START"},
        {stop, "/STOP"},
        {start.substr(0, 24), "/START"},     // as far as the address: /START
        {start.substr(0, 20), "/STOP"},      // the part both share: the newest
        {"", "/STOP"},                       // the headers only (or Winsock): the newest
        {start + std::string(4, '\0'), ""},  // longer than anything sent
        // a made-up command, and one this program never sent
        {start.substr(0, 16) + std::string("\0\0\0\x18", 4) + "/REC_OK_ALL_GOOD" + std::string(4, '\0') +
             std::string(",\0\0\0", 4),
         ""},
        {start.substr(0, 20) + "/STOX", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quote.size());
        SentDatagrams record;
        record.sent(7, "/START", start);
        record.sent(7, "/STOP", stop);
        const std::optional<std::string> named = record.answered(7, c.quote);
        EXPECT_EQ(named.value_or(""), c.command);
    }
}

TEST(Record, OnlyWhatWasSentFromThatSocketIsAnsweredAndEachOnce) {
    const std::string& start = datagrams::start();
    SentDatagrams record;
    record.sent(7, "/START", start);
    // A forged /STOP when only /START went out; another socket's answer.
    EXPECT_FALSE(record.answered(7, datagrams::stop()));
    EXPECT_FALSE(record.answered(8, start));
    EXPECT_TRUE(record.awaitsAnswers(7));
    EXPECT_FALSE(record.awaitsAnswers(8));
    EXPECT_EQ(record.answered(7, start).value_or(""), "/START");
    // Answered: a second answer to it is for nothing sent.
    EXPECT_FALSE(record.answered(7, start));
    EXPECT_FALSE(record.awaitsAnswers(7));

    record.sent(7, "/START", start);
    record.sent(8, "/START", start);
    record.sent(7, "/START", start);
    record.forget(7);
    EXPECT_FALSE(record.answered(7, start));
    EXPECT_EQ(record.answered(8, start).value_or(""), "/START");
    record.sent(8, "/START", start);
    record.clear();
    EXPECT_FALSE(record.answered(8, ""));
}

TEST(Record, ABurstBeyondItsCapacityKeepsTheNewest) {
    SentDatagrams record;
    record.sent(7, "/STOP", datagrams::stop());
    for (std::size_t i = 0; i < SentDatagrams::capacity; ++i) {
        record.sent(7, "/START", datagrams::start());
    }
    EXPECT_FALSE(record.answered(7, datagrams::stop()));
    for (std::size_t i = 0; i < SentDatagrams::capacity; ++i) {
        EXPECT_EQ(record.answered(7, "").value_or(""), "/START");
    }
    EXPECT_FALSE(record.awaitsAnswers(7));
}

TEST(Lines, EachNamesTheOperationThatWroteIt) {
    using senderLines::Operation;
    const struct {
        Operation operation;
        const char* name;
    } cases[] = {
        {Operation::setup, "setup"}, {Operation::sendMessage, "sendMessage"}, {Operation::tick, "tick"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StreamCapture capture;
        senderLines::notSent(c.operation, "/START", "No route to host");
        senderLines::refused(c.operation, "/STOP", {0x7f000001, 9}, true, "Connection refused");
        senderLines::refused(c.operation, "/STOP", {0x7f000001, 9}, false, "No route to host");
        EXPECT_EQ(capture.standardError(), std::string("[ error ] ofxOscSender: ") + c.name +
                                               "(): \"/START\" not sent: No route to host\n");
        EXPECT_EQ(capture.standardOutput(),
                  std::string("[warning] ofxOscSender: ") + c.name +
                      "(): \"/STOP\" refused by 127.0.0.1:9 (nothing listens on that port)\n" +
                      "[warning] ofxOscSender: " + c.name +
                      "(): \"/STOP\" refused by 127.0.0.1:9 (No route to host)\n");
    }
}

namespace {
struct CountingListener : ofLoopListener {
    int ticks = 0;
    Tick tick(Clock::time_point /*now*/) override {
        ++ticks;
        return {};  // only when woken
    }
};
std::atomic<int> wakerCalls{0};
void countWaker() { ++wakerCalls; }
}  // namespace

TEST(LoopWake, AWakeFromAnotherThreadTicksAListenerThatAskedForNoTime) {
    CountingListener listener;
    ofAddLoopListener(&listener);
    ofSetLoopWaker(countWaker);
    const ofLoopListener::Clock::time_point now = ofLoopListener::Clock::now();
    ofTickLoopListeners(now);  // its first tick, and any wake left from before
    const int first = listener.ticks;
    EXPECT_EQ(ofNextLoopTick(), ofLoopListener::Clock::time_point::max());
    ofTickLoopListeners(now);
    EXPECT_EQ(listener.ticks, first);
    wakerCalls = 0;
    std::thread([] { ofWakeMainLoop(); }).join();
    EXPECT_EQ(wakerCalls.load(), 1);
    ofTickLoopListeners(now);
    EXPECT_EQ(listener.ticks, first + 1);
    // One wake, one tick.
    ofTickLoopListeners(now);
    EXPECT_EQ(listener.ticks, first + 1);
    ofSetLoopWaker(nullptr);
    ofRemoveLoopListener(&listener);
}

namespace {
// Counts the listener's wakes, and waits (bounded) for them.
struct Wakes {
    static std::mutex mutex;
    static std::condition_variable changed;
    static int count;
    static void wake() {
        const std::lock_guard<std::mutex> lock(mutex);
        ++count;
        changed.notify_all();
    }
    static bool waitFor(int atLeast) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [atLeast] { return count >= atLeast; });
    }
};
std::mutex Wakes::mutex;
std::condition_variable Wakes::changed;
int Wakes::count = 0;
}  // namespace

TEST(AnswerListener, WakesTheLoopOnceForNewsAndAgainOnlyOnceListenedAnew) {
    int quiet[2];
    int hungUp[2];
    ASSERT_EQ(::pipe(quiet), 0);
    ASSERT_EQ(::pipe(hungUp), 0);
    ::close(hungUp[1]);  // its reader now has news for good
    Wakes::count = 0;
    {
        ofxOsc::AnswerListener listener(Wakes::wake);
        const std::intptr_t nothingYet[] = {quiet[0]};
        listener.listen(nothingYet, 1);
        EXPECT_FALSE(listener.heard());
        // The thread now sleeps in its wait on the quiet one (given the time
        // to get there): listening anew must end that wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::intptr_t both[] = {quiet[0], hungUp[0]};
        listener.listen(both, 2);
        ASSERT_TRUE(Wakes::waitFor(1));
        EXPECT_TRUE(listener.heard());
        // The news stays; the loop is not woken for it again until it listens anew.
        listener.listen(both, 2);
        ASSERT_TRUE(Wakes::waitFor(2));
        EXPECT_TRUE(listener.heard());
        listener.listen(nothingYet, 1);
        EXPECT_FALSE(listener.heard());
    }  // stops its thread, which sleeps in the wait
    EXPECT_EQ(Wakes::count, 2);
    for (const int end : {quiet[0], quiet[1], hungUp[0]}) {
        ::close(end);
    }
}
