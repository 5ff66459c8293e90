#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "HostTarget.h"
#include "RecentPackets.h"
#include "SentDatagrams.h"
#include "ip/AnswerListener.h"
#include "ip/UdpTransmitSocket.h"
#include "ofLoopListener.h"
#include "ofxOscMessage.h"
#include "senderLines.h"

// Sends OSC messages as UDP datagrams to one host and port, and keeps
// track of whether they reach it. Its host target (HostTarget.h) follows
// the host's address; what the network answers to a datagram (nothing
// listens, the host cannot be reached) is heard when it comes, however
// late, and said for the command it answers (SentDatagrams.h).
//
// Its state changes in setup, in sendMessage and in its tick, which the
// main loop runs (ofLoopListener.h); everything else only reads it.
class ofxOscSender : public ofLoopListener {
public:
    // Every send assembles its packet in a buffer of this size at most;
    // oscpack refuses a larger packet with "out of buffer memory".
    static constexpr std::size_t packetBufferSize = 327680;
    static constexpr unsigned defaultUdpBufferSize = 65535;
    // The name its log lines carry.
    static constexpr const char* moduleName = "ofxOscSender";

    // What the window shows of the sender.
    using HostState = HostTarget::State;
    enum class Outcome { sent, notSent, refused };
    struct Status {
        HostState host = HostState::found;
        bool connected = false;
        // The command the outcome is about (sent: the last one).
        std::string command;
        Outcome outcome = Outcome::sent;
        bool operator==(const Status& other) const {
            return host == other.host && connected == other.connected && command == other.command &&
                   outcome == other.outcome;
        }
        bool operator!=(const Status& other) const { return !(*this == other); }
    };

    // What the sender takes from its surroundings: its host target's
    // clock, name resolver, wake and waits. Tests hand in their own.
    using Services = HostTarget::Services;

    // Listens to the main loop from its construction to its destruction.
    ofxOscSender() : ofxOscSender(Services{}) {}
    explicit ofxOscSender(const Services& services);
    ~ofxOscSender();
    ofxOscSender(const ofxOscSender&) = delete;
    ofxOscSender& operator=(const ofxOscSender&) = delete;

    // Looks the host up and connects a new socket to it and the port, which
    // then replaces the old one. A literal address (or the empty host) is
    // read at once; a name is waited for at most HostTarget::setupLookupWait, and until
    // it has an address the socket goes to 0.0.0.0. Throws
    // std::runtime_error when the socket cannot be created or connected; the
    // old socket, if any, stays, and the next send tries again.
    void setup(const std::string& host, int port);

    // Encodes the message (in a bundle with the immediate time tag when
    // wrapInBundle) and sends it as one datagram. A datagram the system
    // would not send is logged as an error with the system's reason; without
    // a socket it logs "trying to send before setup".
    void sendMessage(const ofxOscMessage& message, bool wrapInBundle = true);

    Status getStatus() const;

    // Takes in lookup answers and the network's answers to sends (the
    // listener wakes the loop for those), connects anew where they say so,
    // and logs what they change.
    Tick tick(Clock::time_point now) override;

    // The connected socket, for callers that inspect it; nullptr before setup.
    const ofxOsc::UdpTransmitSocket* getSocket() const { return socket ? &*socket : nullptr; }

private:
    using Operation = senderLines::Operation;
    void connectTo(std::uint32_t newAddress);
    // Tries to connect to the address now known; without success, says
    // "not connected" until a later press or answer connects.
    void reconnect();
    // Connects anew where the target's news calls for it.
    void follow(HostTarget::Change change);
    // Closes socket or previousSocket (if open): nothing more is heard from it.
    void closeSocket(std::optional<ofxOsc::UdpTransmitSocket>& which);
    // Listens for the answers of the sockets there are now.
    void listenForAnswers();
    // Takes every answer the sockets hold, each said for its own command;
    // one to the datagram being sent (when given) is not said but returned:
    // its error, or 0.
    int hearAnswers(Operation operation, const std::string_view* sending = nullptr, int sendError = 0);
    // True when the answer was for the datagram being sent.
    bool hear(const ofxOsc::UdpTransmitSocket::Answer& answer, const ofxOsc::UdpTransmitSocket& from,
              Operation operation, const std::string_view* sending, int sendError);
    void failed(const std::string& command, Outcome outcome);
    // Sends one encoded packet of the command, and records it for its answers.
    void sendPacket(std::string_view packet, const std::string& command);

    // Set by setup, even when it fails: what a send's retry connects to.
    bool isSetUp = false;
    // Where the commands go: the host's address, and the port.
    HostTarget target;
    int port = 0;
    // Held in place, not on the heap: a press touches no memory but the sender's own.
    std::optional<ofxOsc::UdpTransmitSocket> socket;
    // The socket a new address replaced, while datagrams it sent may be answered.
    std::optional<ofxOsc::UdpTransmitSocket> previousSocket;

    // The last command, and the last that did not get through.
    std::string lastCommand;
    std::string failedCommand;
    Outcome failedOutcome = Outcome::sent;

    SentDatagrams sent;
    // The socket its answers are listened for on, to see it replaced.
    std::intptr_t listenedSocket = -1;
    // Packets up to its capacity are kept, not assembled anew: a press
    // allocates nothing and, but the first of each command, encodes nothing.
    RecentPackets recentPackets;

    // Sockets are made with SO_BROADCAST on, so a directed broadcast address
    // (host part all ones) reaches every recorder on its network.
    static constexpr bool broadcast = true;

    // Last: stopped before the sockets it waits on close.
    ofxOsc::AnswerListener listener;
};
