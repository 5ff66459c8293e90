// The bytes each press puts on the wire, captured by a real loopback receiver.
#include <gtest/gtest.h>
#include <oscpack/osc/OscOutboundPacketStream.h>

#include <chrono>
#include <string>
#include <thread>

#include "Datagrams.h"
#include "LoopbackReceiver.h"
#include "ofxOscPacket.h"
#include "ofxOscSender.h"
#include "support/capture.h"

namespace {

const std::string& startDatagram = datagrams::start();
const std::string& stopDatagram = datagrams::stop();

std::uint32_t bigEndian32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

// A message without arguments as the wire carries it, built from the start
// datagram's own bytes rather than by the encoder under test: its address
// padded with zeros to a multiple of four, then the type tags "," padded; in
// a bundle, the bundle's header and time tag, then the element's size.
std::string datagramOf(const std::string& address, bool wrapInBundle) {
    const std::string bundleHeader = startDatagram.substr(0, 16);  // "#bundle", immediate time tag
    const std::string typeTags = startDatagram.substr(28, 4);      // ",", padded
    std::string element = address + std::string(4 - address.size() % 4, '\0') + typeTags;
    if (!wrapInBundle) {
        return element;
    }
    std::string size(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) {
        size[3 - i] = static_cast<char>((element.size() >> (8 * i)) & 0xff);
    }
    return bundleHeader + size + element;
}

class SenderToReceiver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(receiver.isBound());
        sender.setup("127.0.0.1", receiver.port());
    }
    void send(const std::string& address) { sender.sendMessage(ofxOscMessage(address), true); }

    LoopbackReceiver receiver;
    ofxOscSender sender;
};

}  // namespace

TEST_F(SenderToReceiver, StartAndStopDatagramsAreByteForByte) {
    send("/START");
    EXPECT_EQ(receiver.receive(), startDatagram);
    send("/STOP");
    EXPECT_EQ(receiver.receive(), stopDatagram);
}

TEST_F(SenderToReceiver, WithoutABundleTheMessageAloneIsSent) {
    // The bundle's one element: the padded address and the type tags.
    sender.sendMessage(ofxOscMessage("/START"), false);
    EXPECT_EQ(receiver.receive(), startDatagram.substr(20));
    EXPECT_EQ(ofxOscPacket::size(ofxOscMessage("/START"), false), 12U);
}

TEST_F(SenderToReceiver, EverySendIsOneDatagramInOrder) {
    for (int i = 0; i < 200; ++i) {
        send(i % 2 == 0 ? "/START" : "/STOP");
    }
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(receiver.receive(), i % 2 == 0 ? startDatagram : stopDatagram) << "datagram " << i;
    }
    EXPECT_EQ(receiver.receive(50), "");
}

TEST_F(SenderToReceiver, LengthFollowsTheAddressLength) {
    // Element: the padded address plus the 4-byte type tags; datagram: 20 more.
    for (const std::size_t length : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 11u, 12u, 2000u}) {
        SCOPED_TRACE(length);
        const std::string address = "/" + std::string(length - 1, 'a');
        send(address);
        const std::string datagram = receiver.receive();
        const std::size_t element = ((length + 4) / 4 * 4) + 4;
        ASSERT_EQ(datagram.size(), element + 20);
        EXPECT_EQ(bigEndian32(datagram, 16), element);
        EXPECT_EQ(datagram.substr(20, length), address);
        EXPECT_EQ(ofxOscPacket::size(ofxOscMessage(address), true), datagram.size());
    }
}

TEST_F(SenderToReceiver, KeptPacketsNeverStandForAnotherMessage) {
    // The sender keeps recent packets: each send, in any mix of addresses,
    // lengths and bundling, must still be exactly its own encoding.
    const std::string longest = "/" + std::string(RecentPackets::packetCapacity - 29, 'k');  // just fits
    const std::string tooLong = longest + "kkkk";                                            // just does not
    struct Send {
        std::string address;
        bool wrapInBundle;
    };
    const Send sends[] = {{"/START", true}, {"/START", false}, {"/STOP", true}, {"/START", true},
                          {"/STOP", false}, {"/START", false}, {longest, true}, {"/START", true},
                          {tooLong, true},  {"/START", true},  {"/STOP", true}, {longest, true},
                          {"/STAR", true},  {"/START", true},  {"/STOP", true}};
    for (const Send& each : sends) {
        SCOPED_TRACE(each.address.substr(0, 8) + (each.wrapInBundle ? " in a bundle" : " alone"));
        sender.sendMessage(ofxOscMessage(each.address), each.wrapInBundle);
        EXPECT_EQ(receiver.receive(), datagramOf(each.address, each.wrapInBundle));
    }
}

TEST_F(SenderToReceiver, PacketsBeyondTheEncoderBufferAreRefused) {
    const ofxOscMessage huge("/" + std::string(ofxOscSender::packetBufferSize, 'a'));
    EXPECT_THROW(sender.sendMessage(huge, true), osc::OutOfBufferMemoryException);
    EXPECT_EQ(receiver.receive(50), "");
}

TEST(Sender, WithoutSetupLogsAndSendsNothing) {
    const LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.isBound());
    ofxOscSender sender;
    {
        const StreamCapture capture;
        sender.sendMessage(ofxOscMessage("/START"), true);
        EXPECT_EQ(capture.standardError(), "[ error ] ofxOscSender: trying to send before setup\n");
        EXPECT_EQ(capture.standardOutput(), "");
    }
    // Nothing was kept back for later either: once set up, the next send
    // is the only datagram that arrives.
    sender.setup("127.0.0.1", receiver.port());
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive(), stopDatagram);
    EXPECT_EQ(receiver.receive(200), "");
}

TEST(Sender, PressAfterTheRecorderComesUpIsNotLost) {
    // With nobody listening, the first datagram draws an ICMP "port
    // unreachable" that the system reports on the next send.
    const std::uint16_t port = unusedLoopbackPort();
    ofxOscSender sender;
    sender.setup("127.0.0.1", port);
    sender.sendMessage(ofxOscMessage("/START"), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const LoopbackReceiver receiver(port);
    ASSERT_TRUE(receiver.isBound());
    sender.sendMessage(ofxOscMessage("/STOP"), true);
    EXPECT_EQ(receiver.receive(), stopDatagram);
}
