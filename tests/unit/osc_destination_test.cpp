// Where the sender's socket is connected for each host and port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

#include "ip/IpEndpoint.h"
#include "ip/NetworkingUtils.h"
#include "ofxOscSender.h"
#include "support/capture.h"

using ofxOsc::destinationFor;

namespace {

sockaddr_in peerOf(const ofxOscSender& sender) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    ::getpeername(static_cast<int>(sender.getSocket()->nativeHandle()), reinterpret_cast<sockaddr*>(&peer),
                  &length);
    return peer;
}

int intOption(const ofxOscSender& sender, int option) {
    int value = 0;
    socklen_t length = sizeof value;
    ::getsockopt(static_cast<int>(sender.getSocket()->nativeHandle()), SOL_SOCKET, option, &value, &length);
    return value;
}

}  // namespace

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

TEST(Destination, OnlyTheAllOnesAddressBecomesAny) {
    EXPECT_EQ(destinationFor(0xFFFFFFFF, 1).address, 0u);
    EXPECT_EQ(destinationFor(0x7f000001, 1).address, 0x7f000001u);
    EXPECT_EQ(destinationFor(0xC0A801FF, 1).address, 0xC0A801FFu);  // a directed broadcast stays
    EXPECT_EQ(destinationFor(0, 1).address, 0u);
}

TEST(Destination, LookupTakesTheTextUnchanged) {
    const struct {
        const char* host;
        bool answered;
        std::uint32_t address;
    } cases[] = {{"127.0.0.1", true, 0x7f000001},
                 {"localhost", true, 0x7f000001},
                 {"255.255.255.255", true, 0xFFFFFFFF},
                 {"", false, 0},
                 {"300.1.1.1", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        std::uint32_t address = 0;
        EXPECT_EQ(ofxOsc::lookUpHostAddress(c.host, address), c.answered);
        if (c.answered) {
            EXPECT_EQ(address, c.address);
        }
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
        ASSERT_NE(sender.getSocket(), nullptr);
        const sockaddr_in peer = peerOf(sender);
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof dotted);
        EXPECT_STREQ(dotted, c.peerAddress);
        EXPECT_EQ(ntohs(peer.sin_port), c.peerPort);
    }
}

TEST(Destination, UnansweredHostIsConnectedAsAnyWithAWarning) {
    for (const char* host : {"", "300.1.1.1"}) {
        SCOPED_TRACE(host);
        ofxOscSender sender;
        const StreamCapture capture;
        sender.setup(host, 23000);
        EXPECT_NE(sender.getSocket(), nullptr);
        EXPECT_EQ(capture.standardOutput(), std::string("[warning] ofxOscSender: setup(): host \"") + host +
                                                "\" not found, sending to 0.0.0.0\n");
        EXPECT_EQ(capture.standardError(), "");
    }
}

TEST(Destination, SocketHasBroadcastOnAndTheProcessBufferSize) {
    ofxOscSender sender;
    sender.setup("127.0.0.1", 9);
    EXPECT_EQ(ofxOsc::getUdpBufferSize(), 65535u);
    EXPECT_EQ(intOption(sender, SO_BROADCAST), 1);
    // Linux reports twice the size asked for (its bookkeeping overhead).
    EXPECT_EQ(intOption(sender, SO_SNDBUF), 2 * 65535);
    EXPECT_EQ(intOption(sender, SO_RCVBUF), 2 * 65535);
}
