#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ip/NameLookups.h"
#include "ip/UdpTransmitSocket.h"
#include "ofxOscMessage.h"

// Sends OSC messages as UDP datagrams to one host and port, and keeps
// track of whether they reach it: a host name is looked up off the main
// thread and followed when its address changes, and an answer to a
// datagram (nothing listens on the port) is noticed after the send.
class ofxOscSender {
public:
    // Every send assembles its packet in a buffer of this size at most;
    // oscpack refuses a larger packet with "out of buffer memory".
    static constexpr std::size_t packetBufferSize = 327680;
    // Packets up to this size are assembled on the stack: a press allocates nothing.
    static constexpr std::size_t stackPacketSize = 256;
    static constexpr unsigned defaultUdpBufferSize = 65535;
    // The name its log lines carry.
    static constexpr const char* moduleName = "ofxOscSender";
    // The longest that set-up, and then a press, waits for a host name's
    // lookup; the lookup goes on without them.
    static constexpr std::chrono::milliseconds setupLookupWait{1000};
    static constexpr std::chrono::milliseconds pressLookupWait{100};
    // How long after a send an answer to it is watched for.
    static constexpr std::chrono::milliseconds answerWatch{1000};

    ofxOscSender() = default;
    ~ofxOscSender();
    ofxOscSender(const ofxOscSender&) = delete;
    ofxOscSender& operator=(const ofxOscSender&) = delete;

    // Looks the host up and connects a new socket to it and the port, which
    // then replaces the old one. A dotted address (or the empty host) is
    // read at once; a name is waited for at most setupLookupWait, and until
    // it has an address the socket goes to 0.0.0.0. Throws
    // std::runtime_error when the socket cannot be created or connected; the
    // old socket, if any, stays, and the next send tries again.
    void setup(const std::string& host, int port);

    // Encodes the message (in a bundle with the immediate time tag when
    // wrapInBundle) and sends it as one datagram. A datagram the system
    // would not send, even tried again, is logged as an error with the
    // system's reason; without a socket it logs "trying to send before setup".
    void sendMessage(const ofxOscMessage& message, bool wrapInBundle = true);

    // What the window should say about the commands, empty when nothing is
    // wrong: "host not found", "not connected", "/START not sent" or
    // "/START refused" (with the last command's address). It first takes
    // in a lookup's answer that has come since; answers to a send are taken
    // in by the main loop's watch (ofFrameRequests.h).
    std::string getProblem();

    // The connected socket, for callers that inspect it; nullptr before setup.
    const ofxOsc::UdpTransmitSocket* getSocket() const { return socket ? &*socket : nullptr; }

private:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { sent, notSent, refused };

    void connectTo(std::uint32_t address);
    bool hostHasNoAddress() const { return hasTarget && !addressKnown; }
    void takeLookupAnswer(std::chrono::milliseconds timeout);
    // The main loop's watch after a send: looks at the socket for an answer
    // to it, now and then for a while; true when one came (the window then
    // shows it).
    static bool watchForAnswer(void* sender);
    bool watchForAnswer();
    void lookUpAgain();
    // The last command did not get through: said in the window, no more
    // watched, and a name looked up again (the recorder may have moved).
    void notGotThrough(Outcome outcome);
    void encodeAndSend(char* buffer, std::size_t capacity, const ofxOscMessage& message, bool wrapInBundle);

    // Set by setup, even when it fails: what a send's retry connects to.
    bool hasTarget = false;
    std::string host;
    int port = 0;
    // For a host name, its lookups; none for a dotted address or the empty host.
    std::optional<ofxOsc::NameLookups> lookups;
    // Where the commands go: the host's address, or 0 while a name has none.
    std::uint32_t address = 0;
    bool addressKnown = false;
    bool saidNotFound = false;
    // Held in place, not on the heap: a press touches no memory but the sender's own.
    std::optional<ofxOsc::UdpTransmitSocket> socket;

    // The last command and what became of it.
    std::string lastAddress;
    Outcome lastOutcome = Outcome::sent;
    // When the watch after the last send began; empty until the main loop's
    // first look at it.
    std::optional<Clock::time_point> sentAt;

    // Sockets are made with SO_BROADCAST on, so a directed broadcast address
    // (host part all ones) reaches every recorder on its network.
    static constexpr bool broadcast = true;
};
