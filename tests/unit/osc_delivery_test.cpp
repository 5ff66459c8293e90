// What the sender tells the window about its commands, and when: a host
// without an address, no socket, a datagram not sent, one the network
// answered. Time and the name server are the test's (ScriptedNames); the
// sockets are real, on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "Datagrams.h"
#include "LoopbackReceiver.h"
#include "hostMistakes.h"
#include "ip/LookupThread.h"
#include "ip/NetworkingUtils.h"
#include "ofLog.h"
#include "ofxOscSender.h"
#include "statusLine.h"
#include "support/capture.h"
#include "support/descriptors.h"
#include "support/scriptedNames.h"

using std::chrono::milliseconds;
using Clock = ofxOscSender::Clock;

namespace {
constexpr std::uint32_t loopback = 0x7f000001;
constexpr std::uint32_t otherLoopback = 0x7f000002;
const char* const name = "recorder.test";

std::string line(const ofxOscSender& sender) { return statusLine(true, sender.getStatus()); }

// The main loop's part: ticks the sender whenever it asked to be, moving
// the test's clock there, until (and including) the time given.
int tickUntil(ofxOscSender& sender, ScriptedNames& names, milliseconds horizon) {
    const Clock::time_point end = ScriptedNames::now() + horizon;
    Clock::time_point due = ScriptedNames::now();
    int ticks = 0;
    while (due <= end && ticks < 1000) {
        if (due > ScriptedNames::now()) {
            names.advance(std::chrono::duration_cast<milliseconds>(due - ScriptedNames::now()));
        }
        due = sender.tick(ScriptedNames::now()).next;
        ++ticks;
    }
    return ticks;
}

// A sender on the test's clock, to a recorder on 127.0.0.1 that listens
// until the test makes it go.
struct SenderAndRecorder {
    ScriptedNames names;
    LoopbackReceiver recorder;
    const std::uint16_t port = recorder.port();
    ofxOscSender sender{names.services()};

    SenderAndRecorder() { sender.setup("127.0.0.1", port); }

    // The recorder goes, and the network answers these datagrams as it
    // would the presses that sent them: each goes out again through the
    // sender's own socket, and its answer comes to that socket.
    void goneAndAnswering(std::initializer_list<std::string> answered) {
        recorder.close();
        const int socket = static_cast<int>(sender.getSocket()->nativeHandle());
        for (const std::string& datagram : answered) {
            // (Once more when it meets the answer to the one before.)
            if (::send(socket, datagram.data(), datagram.size(), 0) < 0) {
                ::send(socket, datagram.data(), datagram.size(), 0);
            }
        }
    }
};

std::string refusedLine(const char* operation, const char* command, std::uint16_t port) {
    return std::string("[warning] ofxOscSender: ") + operation + "(): \"" + command +
           "\" refused by 127.0.0.1:" + std::to_string(port) + " (nothing listens on that port)\n";
}
}  // namespace

TEST(Delivery, ARefusalIsHeardWithoutInputSaidOnceAndTheNextThatArrivesClearsIt) {
    SenderAndRecorder test;
    ofxOscSender& sender = test.sender;
    EXPECT_EQ(line(sender), "");
    const StreamCapture capture;
    sender.sendMessage(ofxOscMessage("/START"), true);
    // Nothing for 200 ms; then the recorder goes and the press is refused
    // (its own datagram, sent again, is what the network answers).
    tickUntil(sender, test.names, milliseconds(200));
    EXPECT_EQ(line(sender), "");
    test.goneAndAnswering({datagrams::start()});
    ASSERT_TRUE(test.names.waitForWakes(1));
    EXPECT_TRUE(sender.tick(ScriptedNames::now()).windowChanged);
    EXPECT_EQ(line(sender), "/START refused");
    // Said once, however often the loop turns.
    tickUntil(sender, test.names, milliseconds(5000));
    EXPECT_EQ(capture.standardOutput(), refusedLine("tick", "/START", test.port));
    EXPECT_EQ(capture.standardError(), "");

    const LoopbackReceiver back(test.port);
    ASSERT_TRUE(back.isBound());
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(back.receive().substr(20, 5), "/STOP");
    EXPECT_EQ(line(sender), "");
}

TEST(Delivery, EachAnswerIsSaidForTheCommandItQuotes) {
    // /START and /STOP both go out and arrive; the network's answers to
    // them come after both, in either order, one tick for both.
    for (const bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "/STOP's answer first" : "/START's answer first");
        SenderAndRecorder test;
        ofxOscSender& sender = test.sender;
        const StreamCapture capture;
        sender.sendMessage(ofxOscMessage("/START"), true);
        sender.sendMessage(ofxOscMessage("/STOP"), true);
        tickUntil(sender, test.names, milliseconds(300));
        if (stopFirst) {
            test.goneAndAnswering({datagrams::stop(), datagrams::start()});
        } else {
            test.goneAndAnswering({datagrams::start(), datagrams::stop()});
        }
        ASSERT_TRUE(test.names.waitForWakes(1));
        EXPECT_TRUE(sender.tick(ScriptedNames::now()).windowChanged);
        const char* const last = stopFirst ? "/START" : "/STOP";
        const char* const first = stopFirst ? "/STOP" : "/START";
        EXPECT_EQ(capture.standardOutput(),
                  refusedLine("tick", first, test.port) + refusedLine("tick", last, test.port));
        EXPECT_EQ(line(sender), std::string(last) + " refused");
    }
}

TEST(Delivery, ALateRefusalIsSaidForItsOwnCommandNotTheLastOne) {
    SenderAndRecorder test;
    ofxOscSender& sender = test.sender;
    const StreamCapture capture;
    sender.sendMessage(ofxOscMessage("/START"), true);
    tickUntil(sender, test.names, milliseconds(100));
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(test.recorder.receive().substr(20, 6), "/START");
    EXPECT_EQ(test.recorder.receive().substr(20, 5), "/STOP");
    // /START's answer comes only now, after /STOP has arrived.
    test.goneAndAnswering({datagrams::start()});
    ASSERT_TRUE(test.names.waitForWakes(1));
    tickUntil(sender, test.names, milliseconds(300));
    EXPECT_EQ(capture.standardOutput(), refusedLine("tick", "/START", test.port));
    EXPECT_EQ(line(sender), "/START refused");
}

TEST(Delivery, APressThatMeetsTheLastOnesAnswerSaysItThenGoesOut) {
    // No tick between the two presses: the second meets the first's refusal.
    ScriptedNames names;
    const std::uint16_t port = unusedLoopbackPort();
    ofxOscSender sender(names.services());
    sender.setup("127.0.0.1", port);
    const StreamCapture capture;
    sender.sendMessage(ofxOscMessage("/START"), true);
    const LoopbackReceiver receiver(port);
    ASSERT_TRUE(receiver.isBound());
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive().substr(20, 5), "/STOP");
    EXPECT_EQ(capture.standardOutput(), refusedLine("sendMessage", "/START", port));
    EXPECT_EQ(line(sender), "/START refused");
    // Nothing more to say, however late.
    tickUntil(sender, names, milliseconds(5000));
    EXPECT_EQ(capture.standardOutput(), refusedLine("sendMessage", "/START", port));
}

TEST(Delivery, ASendAsksForNoTickAndAnAnswerHoweverLateIsHeardWhenItComes) {
    // No timer guesses how long answers take: the loop sleeps until one comes.
    SenderAndRecorder test;
    ofxOscSender& sender = test.sender;
    const StreamCapture capture;
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(sender.tick(ScriptedNames::now()).next, Clock::time_point::max());
    EXPECT_EQ(test.recorder.receive().substr(20, 6), "/START");
    test.names.advance(milliseconds(12000));
    EXPECT_EQ(test.names.wakes(), 0);
    test.goneAndAnswering({datagrams::start()});
    ASSERT_TRUE(test.names.waitForWakes(1));
    const ofxOscSender::Tick tick = sender.tick(ScriptedNames::now());
    EXPECT_TRUE(tick.windowChanged);
    EXPECT_EQ(tick.next, Clock::time_point::max());
    EXPECT_EQ(line(sender), "/START refused");
    // Listening again: the next answer wakes the loop too.
    test.goneAndAnswering({datagrams::start()});
    ASSERT_TRUE(test.names.waitForWakes(2));
    sender.tick(ScriptedNames::now());
    EXPECT_EQ(capture.standardOutput(), refusedLine("tick", "/START", test.port));
}

TEST(Delivery, ACommandTheSystemWillNotSendIsSaidOncePerSendUntilOneIsSent) {
    const LoopbackReceiver receiver;
    ofxOscSender sender;
    sender.setup("127.0.0.1", receiver.port());
    const StreamCapture capture;
    // Beyond any UDP datagram: the system refuses it (EMSGSIZE) at every
    // try, the one made again after the first failure included.
    const std::string tooLong = "/" + std::string(70000, 'a');
    const std::string said =
        "[ error ] ofxOscSender: sendMessage(): \"" + tooLong + "\" not sent: Message too long\n";
    sender.sendMessage(ofxOscMessage(tooLong), true);
    EXPECT_EQ(capture.standardError(), said);
    sender.sendMessage(ofxOscMessage(tooLong), true);
    EXPECT_EQ(capture.standardError(), said + said);
    EXPECT_EQ(line(sender), tooLong + " not sent");
    EXPECT_EQ(receiver.receive(50), "");
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
    EXPECT_EQ(line(sender), "");
}

TEST(Delivery, WithoutASocketTheWindowSaysSoAndThePressThatConnectsClearsIt) {
    const LoopbackReceiver receiver;
    // The system reads its name service settings at the first lookup,
    // which takes a descriptor: done here, so that only the socket fails.
    std::uint32_t address = 0;
    ofxOsc::lookUpLiteralAddress("127.0.0.1", address);
    ofxOscSender sender;
    const StreamCapture capture;
    {
        // (Nothing is logged meanwhile: the sanitizers' own checks need a descriptor too.)
        const DescriptorsExhausted exhausted;
        EXPECT_THROW(sender.setup("127.0.0.1", receiver.port()), std::runtime_error);
        EXPECT_EQ(line(sender), "not connected");
    }
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive().substr(20, 5), "/STOP");
    EXPECT_EQ(line(sender), "");
    EXPECT_EQ(capture.standardOutput() + capture.standardError(), "");
}

TEST(Delivery, AHostWithoutAnAddressIsSaidBeforeAnythingElse) {
    // The empty host is what a configuration that did not load leaves, and
    // no literal address is ever looked up: no name server is asked for either.
    for (const char* host : {"", "300.1.1.1"}) {
        SCOPED_TRACE(host);
        ScriptedNames names;  // "300.1.1.1" is a name to it: not found, at once
        ofxOscSender sender(names.services(milliseconds(5000)));
        const StreamCapture capture;
        sender.setup(host, 9);
        EXPECT_EQ(line(sender), "host not found");
        const std::string tooLong = "/" + std::string(70000, 'a');
        sender.sendMessage(ofxOscMessage(tooLong), true);
        EXPECT_EQ(line(sender), "host not found");
        EXPECT_EQ(capture.standardOutput(), std::string("[warning] ofxOscSender: setup(): host \"") + host +
                                                "\" not found, sending to 0.0.0.0\n");
    }
}

TEST(Delivery, ANameTheHostsFileAnswersIsConnectedAtSetup) {
    const LoopbackReceiver receiver;
    ofxOscSender sender;
    const StreamCapture capture;
    sender.setup("localhost", receiver.port());
    EXPECT_EQ(line(sender), "");
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
    EXPECT_EQ(capture.standardOutput() + capture.standardError(), "");
}

// Names whose answers come late, change, or never come.

TEST(Names, ALateAnswerWakesTheLoopAndClearsHostNotFoundWithNoInput) {
    ScriptedNames names;
    names.beSilent();
    const LoopbackReceiver receiver;
    ofxOscSender sender(names.services());
    const StreamCapture capture;
    sender.setup(name, receiver.port());
    EXPECT_EQ(line(sender), "host not found");
    EXPECT_EQ(sender.tick(ScriptedNames::now()).next, Clock::time_point::max());
    names.advance(milliseconds(1500));
    names.answerWaiting(loopback);
    ASSERT_TRUE(names.waitForWakes(1));
    const ofxOscSender::Tick tick = sender.tick(ScriptedNames::now());
    EXPECT_TRUE(tick.windowChanged);
    EXPECT_EQ(line(sender), "");
    EXPECT_NE(capture.standardOutput().find(
                  "[notice ] ofxOscSender: tick(): host \"recorder.test\" is now 127.0.0.1\n"),
              std::string::npos)
        << capture.standardOutput();
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
}

TEST(Names, AMovedRecorderIsFollowedAfterAPressEvenWhenItsOldAddressIsSilent) {
    ScriptedNames names;
    names.answerAtOnce(loopback);
    const LoopbackReceiver old;
    const LoopbackReceiver moved(old.port(), 0, otherLoopback);
    ASSERT_TRUE(moved.isBound());
    ofxOscSender sender(names.services(milliseconds(5000)));
    sender.setup(name, old.port());
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(old.receive().substr(20, 6), "/START");
    tickUntil(sender, names, HostTarget::followUpLookupDelay);
    ASSERT_TRUE(names.waitForWakes(2));  // set-up's lookup and the press's
    // The name now points elsewhere; the press's own follow-up lookup sees it.
    names.answerAtOnce(otherLoopback);
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(old.receive().substr(20, 5), "/STOP");
    const StreamCapture capture;
    tickUntil(sender, names, HostTarget::followUpLookupDelay);
    ASSERT_TRUE(names.waitForWakes(3));
    tickUntil(sender, names, milliseconds(10));
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(moved.receive().substr(20, 6), "/START");
    EXPECT_EQ(old.receive(50), "");
    EXPECT_EQ(capture.standardOutput(),
              "[notice ] ofxOscSender: tick(): host \"recorder.test\" is now 127.0.0.2\n");
}

TEST(Names, WithASilentNameServerThreadsStayBoundedAndTheFirstPressAfterTheNameIsAddedArrives) {
    ScriptedNames names;
    names.beSilent();
    const LoopbackReceiver receiver;
    ofxOscSender sender(names.services(milliseconds(0), milliseconds(20)));
    sender.setup(name, receiver.port());
    // More presses than lookups are kept, each with a lookup of its own.
    const int presses = 2 * static_cast<int>(ofxOsc::HostNameResolver::maxPendingLookups);
    for (int press = 0; press < presses; ++press) {
        sender.sendMessage(ofxOscMessage(press % 2 == 0 ? "/START" : "/STOP"), true);
        names.advance(HostTarget::pressLookupCover + milliseconds(1));
        sender.tick(ScriptedNames::now());
    }
    // Set-up's and each press's: an abandoned lookup's thread ends only when
    // its name server answers (the bound is the next test's).
    ASSERT_LT(presses + 1, ofxOsc::HostNameResolver::maxRunningLookups);
    EXPECT_EQ(ofxOsc::LookupThread::running(), presses + 1);
    // The name is added to the hosts file: the next press's own lookup finds it.
    names.answerAtOnce(loopback);
    receiver.drain();
    names.advance(HostTarget::pressLookupCover + milliseconds(1));
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
    EXPECT_EQ(line(sender), "");
}

TEST(Names, LookupThreadsOfASilentNameServerStopAtTheirBound) {
    ScriptedNames names;
    names.beSilent();
    const LoopbackReceiver receiver;
    ofxOscSender sender(names.services(milliseconds(0), milliseconds(1)));
    sender.setup(name, receiver.port());
    // Twice as many presses as threads may wait on the silent name server.
    for (int press = 0; press < 2 * ofxOsc::HostNameResolver::maxRunningLookups; ++press) {
        sender.sendMessage(ofxOscMessage(press % 2 == 0 ? "/START" : "/STOP"), true);
        names.advance(HostTarget::pressLookupCover + milliseconds(1));
        sender.tick(ScriptedNames::now());
    }
    EXPECT_EQ(ofxOsc::LookupThread::running(), ofxOsc::HostNameResolver::maxRunningLookups);
    EXPECT_EQ(line(sender), "host not found");
}

TEST(Names, ABurstOfPressesWaitsInFullOnce) {
    ScriptedNames names;
    names.beSilent();
    const LoopbackReceiver receiver;
    ofxOscSender sender(names.services(milliseconds(0), milliseconds(200)));
    sender.setup(name, receiver.port());
    const auto start = std::chrono::steady_clock::now();
    for (int press = 0; press < 10; ++press) {
        sender.sendMessage(ofxOscMessage("/START"), true);
    }
    // One press waited its 200 ms, the nine after it 20 ms each; ten full waits would take 2 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1000));
    EXPECT_EQ(names.namesAsked().size(), 11u);  // set-up's and each press's own
}

TEST(Names, AnAnswerThatCannotBeConnectedSaysNotConnectedUntilAPressConnects) {
    ScriptedNames names;
    names.beSilent();
    const LoopbackReceiver receiver;
    std::uint32_t ignored = 0;
    ofxOsc::lookUpLiteralAddress("127.0.0.1", ignored);
    ofxOscSender sender(names.services());
    const StreamCapture capture;
    sender.setup(name, receiver.port());
    {
        const DescriptorsExhausted exhausted;
        names.answerWaiting(loopback);
        ASSERT_TRUE(names.waitForWakes(1));
        sender.tick(ScriptedNames::now());
        EXPECT_EQ(line(sender), "not connected");
    }
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive().substr(20, 5), "/STOP");
    EXPECT_EQ(line(sender), "");
}

TEST(Names, ShapesThatNeedANameServerGoToTheLookupThread) {
    // Only what inet_aton reads by itself is read on the spot.
    const struct {
        const char* host;
        bool literal;
    } cases[] = {{"127.0.0.1", true},      {"127.1", true},        {"0x7f.1", true},
                 {"0177.0.0.1", true},     {"192.0.2.10.", false}, {"127.0.0.1.", false},
                 {"recorder.test", false}, {"1.2.3.4.5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(ofxOsc::isLiteralAddress(c.host), c.literal);
        ScriptedNames names;
        names.beSilent();
        ofxOscSender sender(names.services());
        const StreamCapture capture;
        sender.setup(c.host, 9);
        // A lookup thread is started for a name (it may not have asked yet), none for a literal.
        EXPECT_EQ(ofxOsc::LookupThread::running(), c.literal ? 0 : 1);
    }
}

TEST(Names, AHostTooLongForANameIsNotFoundWithNoLookup) {
    ScriptedNames names;
    names.beSilent();
    ofxOscSender sender(names.services(milliseconds(5000), milliseconds(5000)));
    const StreamCapture capture;
    const std::string host(ofxOsc::maxHostNameLength + 1, 'a');
    sender.setup(host, 9);
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(ofxOsc::LookupThread::running(), 0);
    EXPECT_TRUE(names.namesAsked().empty());
    EXPECT_EQ(line(sender), "host not found");
    EXPECT_EQ(capture.standardOutput(), "[warning] ofxOscSender: setup(): host \"" + host +
                                            "\" not found (it is longer than the 253 characters a host name "
                                            "can have), sending to 0.0.0.0\n");
}

TEST(Names, AZeroAnswerIsWarnedOfAsNotFound) {
    // Whether it comes at set-up or later, between events.
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "at set-up");
        ScriptedNames names;
        if (late) {
            names.beSilent();
        } else {
            names.answerAtOnce(0);
        }
        ofxOscSender sender(names.services(milliseconds(late ? 0 : 5000)));
        const StreamCapture capture;
        sender.setup(name, 9);
        if (late) {
            names.answerWaiting(0);
            ASSERT_TRUE(names.waitForWakes(1));
            sender.tick(ScriptedNames::now());
        }
        EXPECT_EQ(line(sender), "host not found");
        const std::string said = std::string("[warning] ofxOscSender: ") + (late ? "tick" : "setup") +
                                 "(): host \"recorder.test\" not found (its name server answers 0.0.0.0, "
                                 "as a blocked name's does), sending to 0.0.0.0\n";
        EXPECT_NE(capture.standardOutput().find(said), std::string::npos) << capture.standardOutput();
    }
}

TEST(Names, ANameServerThatLosesTheNameKeepsTheAddressItHad) {
    ScriptedNames names;
    names.answerAtOnce(loopback);
    const LoopbackReceiver receiver;
    ofxOscSender sender(names.services(milliseconds(5000)));
    sender.setup(name, receiver.port());
    names.answerAtOnce(std::nullopt);
    const StreamCapture capture;
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
    tickUntil(sender, names, HostTarget::followUpLookupDelay);
    ASSERT_TRUE(names.waitForWakes(2));  // the press's follow-up: not found
    tickUntil(sender, names, milliseconds(10));
    EXPECT_EQ(line(sender), "");
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive().substr(20, 5), "/STOP");
    EXPECT_EQ(capture.standardOutput(), "");
}

TEST(Names, APressWaitsForItsOwnLookupNotAnOlderSilentOne) {
    ScriptedNames names;
    names.beSilent();
    const LoopbackReceiver receiver;
    ofxOscSender sender(names.services(milliseconds(0), milliseconds(5000)));
    sender.setup(name, receiver.port());  // its lookup never answers
    // The name is added to the hosts file: the press's own lookup answers at once.
    names.answerAtOnce(loopback);
    const auto start = std::chrono::steady_clock::now();
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2500));
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
}

TEST(Names, TheNewestAnswerWinsOverALateOlderOne) {
    ScriptedNames names;
    names.beSilent();
    const LoopbackReceiver first;
    const LoopbackReceiver second(first.port(), 0, otherLoopback);
    ofxOscSender sender(names.services(milliseconds(0), milliseconds(5000)));
    sender.setup(name, first.port());  // its lookup waits
    // A press's own lookup answers at once; set-up's answers later, older.
    names.answerAtOnce(otherLoopback);
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(second.receive().substr(20, 6), "/START");
    names.answerWaiting(loopback);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ofxOsc::LookupThread::running() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    tickUntil(sender, names, milliseconds(10));
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(second.receive().substr(20, 5), "/STOP");
    EXPECT_EQ(first.receive(50), "");
}

// The sockets behind the window's line: each replaced one closed, an old one
// kept while its datagrams may be answered, none missing where one can be had.

namespace {
int openDescriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}
}  // namespace

TEST(Sockets, EachSetUpAgainClosesTheSocketItReplaces) {
    const LoopbackReceiver receiver;
    ofxOscSender sender;
    sender.setup("127.0.0.1", receiver.port());
    sender.sendMessage(ofxOscMessage("/START"), true);
    const int before = openDescriptors();
    for (int i = 0; i < 5; ++i) {
        sender.setup("127.0.0.1", receiver.port());
        sender.sendMessage(ofxOscMessage("/STOP"), true);
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
}

TEST(Sockets, AnAnswerToTheOldAddressIsHeardAfterTheRecorderMoved) {
    ScriptedNames names;
    names.answerAtOnce(loopback);
    LoopbackReceiver old;
    const LoopbackReceiver moved(old.port(), 0, otherLoopback);
    ASSERT_TRUE(moved.isBound());
    ofxOscSender sender(names.services(milliseconds(5000)));
    sender.setup(name, old.port());
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(old.receive().substr(20, 6), "/START");
    const int oldSocket = static_cast<int>(sender.getSocket()->nativeHandle());
    tickUntil(sender, names, HostTarget::followUpLookupDelay);
    ASSERT_TRUE(names.waitForWakes(2));
    names.answerAtOnce(otherLoopback);
    tickUntil(sender, names, milliseconds(10));  // nothing: the press's follow-up is over
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(old.receive().substr(20, 5), "/STOP");
    tickUntil(sender, names, HostTarget::followUpLookupDelay);
    ASSERT_TRUE(names.waitForWakes(3));
    const StreamCapture capture;
    tickUntil(sender, names, milliseconds(10));
    ASSERT_NE(static_cast<int>(sender.getSocket()->nativeHandle()), oldSocket);
    // Only now does the old address answer "/START": its socket is still listened to.
    old.close();
    ASSERT_EQ(::send(oldSocket, datagrams::start().data(), datagrams::start().size(), 0),
              static_cast<ssize_t>(datagrams::start().size()));
    ASSERT_TRUE(names.waitForWakes(4));
    EXPECT_TRUE(sender.tick(ScriptedNames::now()).windowChanged);
    EXPECT_EQ(line(sender), "/START refused");
    EXPECT_EQ(capture.standardOutput(),
              "[notice ] ofxOscSender: tick(): host \"recorder.test\" is now 127.0.0.2\n" +
                  refusedLine("tick", "/START", old.port()));
}

TEST(Sockets, AnAnswerOfTheSameAddressConnectsASenderThatHadNoSocket) {
    ScriptedNames names;
    names.answerAtOnce(loopback);
    const LoopbackReceiver receiver;
    std::uint32_t ignored = 0;
    ofxOsc::lookUpLiteralAddress("127.0.0.1", ignored);
    ofxOscSender sender(names.services(milliseconds(5000)));
    const StreamCapture capture;
    // UBSan checks the error stream's type at its first line, which takes a
    // descriptor: a line is written here, so that only the socket fails.
    ofLogError("", "");
    {
        const DescriptorsExhausted exhausted;
        EXPECT_THROW(sender.setup(name, receiver.port()), std::runtime_error);
        // The press finds no socket either, and asks for the name again.
        sender.sendMessage(ofxOscMessage("/START"), true);
    }
    EXPECT_EQ(line(sender), "not connected");
    ASSERT_TRUE(names.waitForWakes(2));
    sender.tick(ScriptedNames::now());
    // Connected by the answer, before any press.
    ASSERT_NE(sender.getSocket(), nullptr);
    EXPECT_EQ(line(sender), "/START not sent");
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive().substr(20, 5), "/STOP");
    EXPECT_EQ(line(sender), "");
}
