#include "ofxOscSender.h"

#include <oscpack/osc/OscOutboundPacketStream.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "ofLog.h"
#include "ofxOscPacket.h"

namespace {
const char* const moduleName = ofxOscSender::moduleName;
using Clock = ofxOscSender::Clock;
using std::chrono::milliseconds;

// When, after a send, the socket is looked at for an answer to it: often at
// first (a refusal from the local network takes a millisecond or so), then
// every answerCheckInterval up to the end of the watch.
constexpr milliseconds earlyChecks[] = {milliseconds(5), milliseconds(20), milliseconds(50),
                                        milliseconds(100), milliseconds(200)};

std::string prefixed(const char* operation, const std::string& message) {
    return std::string(operation) + "(): " + message;
}

void logNotSent(const char* operation, const std::string& command, const std::string& reason) {
    ofLogError(moduleName, prefixed(operation, ofLogQuoted(command) + " not sent: " + reason));
}

}  // namespace

ofxOscSender::ofxOscSender(const Services& services) : target(services) { ofAddLoopListener(this); }

ofxOscSender::~ofxOscSender() { ofRemoveLoopListener(this); }

void ofxOscSender::setup(const std::string& host, int port) {
    if (ofxOsc::getUdpBufferSize() == 0) {
        ofxOsc::setUdpBufferSize(defaultUdpBufferSize);
    }
    isSetUp = true;
    this->port = port;
    watched.clear();
    failedOutcome = Outcome::sent;
    target.setup(host);
    connectTo(target.address());
}

void ofxOscSender::connectTo(std::uint32_t newAddress) {
    // Connected first: a failure leaves the old socket in place.
    ofxOsc::UdpTransmitSocket connected(ofxOsc::destinationFor(newAddress, port), broadcast);
    socket = std::move(connected);
}

void ofxOscSender::reconnect() {
    try {
        connectTo(target.address());
    } catch (const std::runtime_error&) {
        // Not to the old address: "not connected" until a press or an answer connects.
        socket.reset();
    }
}

void ofxOscSender::follow(HostTarget::Change change) {
    if (change == HostTarget::Change::confirmed) {
        if (!socket) {
            reconnect();
        }
    } else if (change == HostTarget::Change::moved) {
        if (!watched.empty() && socket) {
            // Kept until its watches end: answers to the commands it sent may still come.
            previousSocket = std::move(socket);
            socket.reset();
        }
        reconnect();
    }
}

bool ofxOscSender::hearAnswers(const char* operation, const std::string* sending) {
    bool heard = false;
    ofxOsc::UdpTransmitSocket::Answer answer;
    // The socket left for a new address first: its answers are older.
    for (std::optional<ofxOsc::UdpTransmitSocket>* source : {&previousSocket, &socket}) {
        while (*source && (*source)->takeAnswer(answer)) {
            heard = true;
            hear(answer, (*source)->getDestination(), operation, sending);
            if (!ofxOsc::UdpTransmitSocket::answersQuoteTheirDatagram) {
                // That error may stay on the socket (Wine keeps it): a fresh
                // one to the same address holds none, and the next press is
                // heard anew; an old one has said all it can.
                if (source == &socket) {
                    reconnect();
                } else {
                    previousSocket.reset();
                }
                break;
            }
        }
    }
    return heard;
}

void ofxOscSender::hear(const ofxOsc::UdpTransmitSocket::Answer& answer,
                        const ofxOsc::IpEndpoint& destination, const char* operation,
                        const std::string* sending) {
    // The command it answers: the one its quote names, the oldest watched
    // one where the quote says nothing; the oldest watched of that name
    // leaves the watch.
    std::string command = ofxOscPacket::addressOf(answer.quoted);
    std::size_t match = 0;
    while (match < watched.size() && !command.empty() && watched[match].command != command) {
        ++match;
    }
    if (match == watched.size() && sending != nullptr && command == *sending) {
        ownAnswerError = answer.error;  // the datagram being sent: its failure is said with this reason
        return;
    }
    if (match < watched.size()) {
        if (command.empty()) {
            command = watched[match].command;
        }
        watched.erase(match);
    }
    if (command.empty()) {
        command = lastCommand;
    }
    if (ofxOsc::UdpTransmitSocket::isRefusal(answer.error)) {
        ofLogWarning(moduleName, prefixed(operation, ofLogQuoted(command) + " refused by " +
                                                         ofxOsc::toDottedString(destination.address) + ":" +
                                                         std::to_string(destination.port) +
                                                         " (nothing listens on that port)"));
        failed(command, Outcome::refused);
    } else {
        logNotSent(operation, command, ofxOsc::UdpTransmitSocket::describe(answer.error));
        failed(command, Outcome::notSent);
    }
}

void ofxOscSender::failed(const std::string& command, Outcome outcome) {
    failedCommand = command;
    failedOutcome = outcome;
    // The recorder may have moved: its name is looked up again.
    target.lookUpAgain();
}

void ofxOscSender::watch(const std::string& command) {
    watched.push(command);
    ofTickSoon(this);
}

ofxOscSender::Status ofxOscSender::getStatus() const {
    Status status;
    status.host = target.state();
    status.connected = socket.has_value();
    status.outcome = failedOutcome;
    status.command = failedOutcome == Outcome::sent ? lastCommand : failedCommand;
    return status;
}

ofxOscSender::Tick ofxOscSender::tick(Clock::time_point now) {
    const Status before = getStatus();
    for (std::size_t i = 0; i < watched.size(); ++i) {
        if (!watched[i].since) {
            watched[i].since = now;
        }
    }
    // The socket's answers first: a new address would replace the socket they are on.
    if (!watched.empty()) {
        hearAnswers("update");
    }
    follow(target.tick(now));
    // The watches that are over end; the next check is the earliest any
    // other one needs: an early one, or answerCheckInterval from now.
    // (Oldest first, and each began no later than the one after it.)
    while (!watched.empty() && now - *watched.oldest().since >= answerWatch) {
        watched.popOldest();
    }
    Clock::time_point next = Clock::time_point::max();
    for (std::size_t i = 0; i < watched.size(); ++i) {
        const WatchedCommands::Entry& entry = watched[i];
        const Clock::duration age = now - *entry.since;
        Clock::time_point check = std::min(now + answerCheckInterval, *entry.since + answerWatch);
        for (const milliseconds early : earlyChecks) {
            if (age < early) {
                check = std::min(check, *entry.since + early);
                break;
            }
        }
        next = std::min(next, check);
    }
    next = std::min(next, target.nextDue());
    if (watched.empty()) {
        previousSocket.reset();
    }
    Tick result;
    result.windowChanged = getStatus() != before;
    result.next = next;
    return result;
}

void ofxOscSender::sendMessage(const ofxOscMessage& message, bool wrapInBundle) {
    lastCommand = message.getAddress();
    follow(target.beforePress());
    if (!socket && isSetUp) {
        // Set up before the network was (at login, say): each press tries
        // again, so the first one that finds the network is sent.
        try {
            connectTo(target.address());
        } catch (const std::runtime_error&) {
        }
    }
    if (!socket) {
        ofLogError(moduleName, "trying to send before setup");
        failed(lastCommand, Outcome::notSent);
        return;
    }
    const std::string_view packet = recentPackets.packetFor(message, wrapInBundle);
    if (!packet.empty()) {
        sendPacket(packet.data(), packet.size(), message.getAddress());
    } else {
        // For a caller's longer address (this program's never are): the
        // full buffer, from the heap so the stack stays small.
        const std::unique_ptr<char[]> buffer(new char[packetBufferSize]);
        osc::OutboundPacketStream stream(buffer.get(), packetBufferSize);
        ofxOscPacket::encode(stream, message, wrapInBundle);
        sendPacket(stream.Data(), stream.Size(), message.getAddress());
    }
    if (target.afterPress()) {
        ofTickSoon(this);
    }
}

void ofxOscSender::sendPacket(const char* data, std::size_t size, const std::string& command) {
    failedOutcome = Outcome::sent;
    ownAnswerError = 0;
    int error = socket->send(data, size);
    if (error != 0) {
        // An answer to an earlier datagram, met by this one (which the
        // system then dropped): said for its own command, then this one
        // goes out again, once, whatever the error was.
        hearAnswers("sendMessage", &command);
        error = socket ? socket->send(data, size) : error;
    }
    if (error != 0) {
        hearAnswers("sendMessage", &command);
        // The window has toggled; the user must learn the recorders did not.
        // (A firewall's reject says more than the send's own "not permitted".)
        logNotSent("sendMessage", command,
                   ofxOsc::UdpTransmitSocket::describe(ownAnswerError != 0 ? ownAnswerError : error));
        failed(command, Outcome::notSent);
        return;
    }
    watch(command);
}
