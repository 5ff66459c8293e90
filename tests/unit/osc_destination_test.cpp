// Where the sender's socket is connected for each host and port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "LoopbackReceiver.h"
#include "ip/IpEndpoint.h"
#include "ip/NetworkingUtils.h"
#include "ofxOscSender.h"
#include "support/capture.h"
#include "support/descriptors.h"
#include "support/isolatedNetwork.h"

using ofxOsc::destinationFor;

namespace {

// Reads back from the kernel where the sender's socket is connected, so the tests check the real
// connection and not the sender's own record of it. Address and port are in network byte order.
// The sender must already have a socket, since the pointer is dereferenced unchecked. If the call
// fails, the zeroed structure comes back and matches no expected peer.
sockaddr_in peerOf(const ofxOscSender& sender) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    ::getpeername(static_cast<int>(sender.getSocket()->nativeHandle()), reinterpret_cast<sockaddr*>(&peer),
                  &length);
    return peer;
}

// For socket options whose value is an int. A failed call leaves 0, which none of the values
// expected below equals.
int intOption(const ofxOscSender& sender, int option) {
    int value = 0;
    // Passed in as the room available and overwritten with the size the kernel filled in, so it
    // can't be a constant.
    socklen_t length = sizeof value;
    ::getsockopt(static_cast<int>(sender.getSocket()->nativeHandle()), SOL_SOCKET, option, &value, &length);
    return value;
}

}  // namespace

// 70000 is 65536 + 4464, so 4464 remains, and -2 ends in the bits 0xFFFE, which is 65534. By the
// same rule -1 would give 65535, but it is singled out and gives 0, while a plain 65535 is kept.
// The last argument is the smallest int, written as a subtraction because 2147483648 does not fit
// in an int.
TEST(Destination, PortKeepsItsLowSixteenBitsAndMinusOneMeansAny) {
    const struct {
        int argument;
        std::uint16_t port;
    } cases[] = {{-1, 0},       {0, 0},      {23000, 23000},      {65535, 65535},      {65536, 0},
                 {70000, 4464}, {-2, 65534}, {2147483647, 65535}, {-2147483647 - 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(destinationFor(0x7f000001, c.argument).port, c.port) << c.argument;
    }
}

// Addresses here are in host byte order: 0xC0A801FF is 192.168.1.255.
TEST(Destination, OnlyTheAllOnesAddressBecomesAny) {
    EXPECT_EQ(destinationFor(0xFFFFFFFF, 1).address, 0u);
    EXPECT_EQ(destinationFor(0x7f000001, 1).address, 0x7f000001u);
    EXPECT_EQ(destinationFor(0xC0A801FF, 1).address, 0xC0A801FFu);  // a directed broadcast stays
    EXPECT_EQ(destinationFor(0, 1).address, 0u);
}

TEST(Destination, LookupTakesTheTextUnchanged) {
    // White space is not trimmed: " 127.0.0.1" is no address, and its lookup
    // (which may ask a name server) runs where no query can leave.
    const struct {
        const char* host;
        bool answered;
        std::uint32_t address;
    } cases[] = {{"127.0.0.1", true, 0x7f000001},
                 {"localhost", true, 0x7f000001},
                 {"255.255.255.255", true, 0xFFFFFFFF},
                 {"", false, 0},
                 {"300.1.1.1", false, 0},
                 {" 127.0.0.1", false, 0},
                 {"\t127.0.0.1", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_TRUE(inIsolatedNetwork([&c] {
            std::uint32_t address = 0;
            const bool answered = ofxOsc::lookUpLiteralAddress(c.host, address);
            // The address counts only when there was an answer; after a failure its value is left
            // unchecked.
            return answered == c.answered && (!answered || address == c.address);
        }));
    }
    for (const char* name : {"localhost", " localhost", "localhost\n"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(inIsolatedNetwork([name] {
            std::vector<std::uint32_t> addresses;
            const bool found = ofxOsc::resolveHostName(name, addresses);
            return found == (std::string(name) == "localhost") &&
                   addresses == std::vector<std::uint32_t>(found ? 1 : 0, 0x7f000001);
        }));
    }
}

// (Port 0 is left out: Linux connects to it but reports no peer.)
TEST(Destination, ConnectedPeerMatchesTheConversion) {
    const struct {
        const char* host;
        int port;
        const char* peerAddress;
        std::uint16_t peerPort;
    } cases[] = {{"127.0.0.1", 70000, "127.0.0.1", 4464},
                 {"127.0.0.1", -2, "127.0.0.1", 65534},
                 {"localhost", 65535, "127.0.0.1", 65535},
                 {"255.255.255.255", 9, "127.0.0.1", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
        ofxOscSender sender;
        sender.setup(c.host, c.port);
        // Stops the test here when there is no socket, because peerOf would dereference null.
        ASSERT_NE(sender.getSocket(), nullptr);
        const sockaddr_in peer = peerOf(sender);
        // Zero-filled, so a failed conversion compares as an empty string.
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof dotted);
        EXPECT_STREQ(dotted, c.peerAddress);
        EXPECT_EQ(ntohs(peer.sin_port), c.peerPort);
    }
}

TEST(Destination, SocketHasBroadcastOnAndTheProcessBufferSize) {
    ofxOscSender sender;
    sender.setup("127.0.0.1", 9);
    EXPECT_EQ(ofxOsc::getUdpBufferSize(), 65535u);
    EXPECT_EQ(intOption(sender, SO_BROADCAST), 1);
    // Linux reports twice the size asked for (its bookkeeping overhead).
    EXPECT_EQ(intOption(sender, SO_SNDBUF), 2 * 65535);
    // That is 131070. Linux caps a request at the system's limit (net.core.rmem_max, and wmem_max
    // for sending) before doubling it, so both limits must be at least 65535 where this runs.
    EXPECT_EQ(intOption(sender, SO_RCVBUF), 2 * 65535);
}

// Each host that is not sent where it reads is named, once, on standard
// output; the socket is made all the same (an unanswered host is connected
// as 0.0.0.0). The hosts that are what they read are not named.
TEST(Destination, SetupNamesEachHostNotSentWhereItReads) {
    const std::string warning = "[warning] ofxOscSender: setup(): ";
    auto broadcast = [&warning](const std::string& host) {
        return warning + "the limited broadcast address 255.255.255.255 (host \"" + host +
               "\") is sent to 0.0.0.0: the commands go to this machine only; use the network's own "
               "broadcast address (its host part all ones) to reach the recorders\n";
    };
    auto notFound = [&warning](const std::string& host) {
        return warning + "host \"" + host + "\" not found, sending to 0.0.0.0\n";
    };
    // A leading zero makes a part octal: 010 is 8 and 0377 is 255. In "127.1" the last part fills
    // the remaining three bytes, giving 127.0.0.1. The last host earns two lines, how it was read
    // first and the broadcast warning second.
    const struct {
        const char* host;
        std::string warnings;
    } cases[] = {
        {"127.0.0.1", ""},
        {"localhost", ""},
        {"", notFound("")},
        {"300.1.1.1", notFound("300.1.1.1")},
        {"127.0.0.010", warning + "host \"127.0.0.010\" is read as 127.0.0.8\n"},
        {"127.1", warning + "host \"127.1\" is read as 127.0.0.1\n"},
        {"255.255.255.255", broadcast("255.255.255.255")},
        {"0377.255.255.255",
         warning + "host \"0377.255.255.255\" is read as 255.255.255.255\n" + broadcast("0377.255.255.255")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        ofxOscSender sender;
        const StreamCapture capture;
        sender.setup(c.host, 9);
        EXPECT_NE(sender.getSocket(), nullptr);
        // Compared whole, so a missing, repeated or reordered line fails.
        EXPECT_EQ(capture.standardOutput(), c.warnings);
        EXPECT_EQ(capture.standardError(), "");
    }
}

namespace {
// Asking for the descriptor's flags changes nothing and fails on a closed one. Numbers are reused,
// so the answer is about the original socket only while nothing else has been opened under its
// number.
bool isOpen(std::intptr_t descriptor) { return ::fcntl(static_cast<int>(descriptor), F_GETFD) != -1; }

}  // namespace

TEST(Destination, ASecondSetupReplacesTheSocketOnlyWhenItSucceeds) {
    for (const bool secondSucceeds : {true, false}) {
        SCOPED_TRACE(secondSucceeds ? "second set-up succeeds" : "second set-up fails");
        const LoopbackReceiver first;
        const LoopbackReceiver second;
        ofxOscSender sender;
        sender.setup("127.0.0.1", first.port());
        // Kept as a bare number, to be tested after the sender may have dropped the socket.
        const std::intptr_t firstSocket = sender.getSocket()->nativeHandle();

        if (secondSucceeds) {
            sender.setup("127.0.0.1", second.port());
            EXPECT_FALSE(isOpen(firstSocket)) << "the old socket is closed";
        } else {
            // Lives only for this block: the receivers took their descriptors earlier, and the
            // checks below run with descriptors available again.
            const DescriptorsExhausted exhausted;
            EXPECT_THROW(sender.setup("127.0.0.1", second.port()), std::runtime_error);
        }
        // The number differs after success because the new socket is opened while the old one
        // still holds its own; closing first would let the kernel hand out the same number again.
        EXPECT_EQ(sender.getSocket()->nativeHandle() == firstSocket, !secondSucceeds);
        EXPECT_TRUE(isOpen(sender.getSocket()->nativeHandle()));

        sender.sendMessage(ofxOscMessage("/START"), true);
        const LoopbackReceiver& expected = secondSucceeds ? second : first;
        const LoopbackReceiver& other = secondSucceeds ? first : second;
        // 32 bytes: a 16-byte bundle header, a 4-byte size, "/START" padded to 8 and an empty type
        // tag string padded to 4.
        EXPECT_EQ(expected.receive().size(), 32u);
        EXPECT_EQ(other.receive(100), "");
    }
}
