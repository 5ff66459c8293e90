// What the sender tells the window about its commands: a host without an
// address, no socket, a datagram not sent, one refused at its destination.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "LoopbackReceiver.h"
#include "ip/NetworkingUtils.h"
#include "ofFrameRequests.h"
#include "ofxOscSender.h"
#include "support/capture.h"
#include "support/descriptors.h"

namespace {
// Runs the main loop's watches and asks the sender, as the window's frames
// do, until it says what is expected or the watch for an answer is long over.
std::string problemOnceSettled(ofxOscSender& sender, const std::string& expected) {
    std::string problem;
    const auto deadline = std::chrono::steady_clock::now() + 2 * ofxOscSender::answerWatch;
    do {
        ofRunDueWatches();
        problem = sender.getProblem();
        if (problem == expected) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return problem;
}
}  // namespace

TEST(Delivery, ARefusedCommandIsSaidOnceAndTheNextThatArrivesClearsIt) {
    const std::uint16_t port = unusedLoopbackPort();
    ofxOscSender sender;
    sender.setup("127.0.0.1", port);
    EXPECT_EQ(sender.getProblem(), "");
    {
        const StreamCapture capture;
        sender.sendMessage(ofxOscMessage("/START"), true);
        EXPECT_EQ(problemOnceSettled(sender, "/START refused"), "/START refused");
        for (int turn = 0; turn < 10; ++turn) {
            ofRunDueWatches();
            sender.getProblem();
        }
        EXPECT_EQ(capture.standardOutput(),
                  "[warning] ofxOscSender: sendMessage(): \"/START\" refused by 127.0.0.1:" +
                      std::to_string(port) + " (nothing listens on that port)\n");
        EXPECT_EQ(capture.standardError(), "");
    }
    const LoopbackReceiver receiver(port);
    ASSERT_TRUE(receiver.isBound());
    const StreamCapture capture;
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive().substr(20, 5), "/STOP");
    // Still nothing to say once the watch is over, and nothing more watched.
    EXPECT_EQ(problemOnceSettled(sender, "never"), "");
    EXPECT_EQ(ofNextWatchTime(), std::chrono::steady_clock::time_point::max());
    EXPECT_EQ(capture.standardOutput() + capture.standardError(), "");
}

TEST(Delivery, ACommandTheSystemWillNotSendIsSaidUntilOneIsSent) {
    const LoopbackReceiver receiver;
    ofxOscSender sender;
    sender.setup("127.0.0.1", receiver.port());
    const StreamCapture capture;
    const std::string tooLong = "/" + std::string(70000, 'a');  // beyond any UDP datagram
    sender.sendMessage(ofxOscMessage(tooLong), true);
    EXPECT_EQ(sender.getProblem(), tooLong + " not sent");
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
    EXPECT_EQ(sender.getProblem(), "");
}

TEST(Delivery, WithoutASocketTheWindowSaysSoAndThePressThatConnectsClearsIt) {
    const LoopbackReceiver receiver;
    // The system reads its name service settings at the first lookup,
    // which takes a descriptor: done here, so that only the socket fails.
    std::uint32_t address = 0;
    ofxOsc::lookUpHostAddress("127.0.0.1", address);
    ofxOscSender sender;
    const StreamCapture capture;
    {
        // (Nothing is logged meanwhile: the sanitizers' own checks need a descriptor too.)
        const DescriptorsExhausted exhausted;
        EXPECT_THROW(sender.setup("127.0.0.1", receiver.port()), std::runtime_error);
        EXPECT_EQ(sender.getProblem(), "not connected");
    }
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive().substr(20, 5), "/STOP");
    EXPECT_EQ(sender.getProblem(), "");
    EXPECT_EQ(capture.standardOutput() + capture.standardError(), "");
}

TEST(Delivery, AHostWithoutAnAddressIsSaidBeforeAnythingElse) {
    // The empty host is what a configuration that did not load leaves, and
    // no dotted address is ever looked up: no name server is asked for either.
    for (const char* host : {"", "300.1.1.1"}) {
        SCOPED_TRACE(host);
        ofxOscSender sender;
        const StreamCapture capture;
        sender.setup(host, 9);
        EXPECT_EQ(sender.getProblem(), "host not found");
        const std::string tooLong = "/" + std::string(70000, 'a');
        sender.sendMessage(ofxOscMessage(tooLong), true);
        EXPECT_EQ(sender.getProblem(), "host not found");
        EXPECT_EQ(capture.standardOutput(), std::string("[warning] ofxOscSender: setup(): host \"") + host +
                                                "\" not found, sending to 0.0.0.0\n");
    }
}

TEST(Delivery, ANameTheHostsFileAnswersIsConnectedAtSetup) {
    const LoopbackReceiver receiver;
    ofxOscSender sender;
    const StreamCapture capture;
    sender.setup("localhost", receiver.port());
    EXPECT_EQ(sender.getProblem(), "");
    sender.sendMessage(ofxOscMessage("/START"), true);
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
    EXPECT_EQ(capture.standardOutput() + capture.standardError(), "");
}
