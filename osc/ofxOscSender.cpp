#include "ofxOscSender.h"

#include <oscpack/osc/OscOutboundPacketStream.h>

#include <memory>
#include <stdexcept>

#include "ofxOscPacket.h"

namespace lines = senderLines;
using Operation = senderLines::Operation;
using Clock = ofxOscSender::Clock;

ofxOscSender::ofxOscSender(const Services& services) : target(services), listener(services.wake) {
    ofAddLoopListener(this);
}

ofxOscSender::~ofxOscSender() { ofRemoveLoopListener(this); }

void ofxOscSender::setup(const std::string& host, int port) {
    if (ofxOsc::getUdpBufferSize() == 0) {
        ofxOsc::setUdpBufferSize(defaultUdpBufferSize);
    }
    isSetUp = true;
    this->port = port;
    failedOutcome = Outcome::sent;
    target.setup(host);
    connectTo(target.address());
    // A new set-up's datagrams are answered on the new socket; the old one is gone.
    closeSocket(previousSocket);
    sent.clear();
}

void ofxOscSender::connectTo(std::uint32_t newAddress) {
    // Connected first: a failure leaves the old socket in place.
    ofxOsc::UdpTransmitSocket connected(ofxOsc::destinationFor(newAddress, port), broadcast);
    if (socket) {
        sent.forget(socket->nativeHandle());
    }
    socket = std::move(connected);
    listenForAnswers();
}

void ofxOscSender::reconnect() {
    try {
        connectTo(target.address());
    } catch (const std::runtime_error&) {
        // Not to the old address: "not connected" until a press or an answer connects.
        closeSocket(socket);
    }
}

void ofxOscSender::closeSocket(std::optional<ofxOsc::UdpTransmitSocket>& which) {
    if (which) {
        sent.forget(which->nativeHandle());
        which.reset();
        listenForAnswers();
    }
}

void ofxOscSender::listenForAnswers() {
    std::intptr_t sockets[ofxOsc::AnswerListener::maxSockets];
    std::size_t count = 0;
    for (const std::optional<ofxOsc::UdpTransmitSocket>* source : {&previousSocket, &socket}) {
        if (*source) {
            sockets[count++] = (*source)->nativeHandle();
        }
    }
    listenedSocket = socket ? socket->nativeHandle() : -1;
    listener.listen(sockets, count);
}

void ofxOscSender::follow(HostTarget::Change change) {
    if (change == HostTarget::Change::confirmed) {
        if (!socket) {
            reconnect();
        }
    } else if (change == HostTarget::Change::moved) {
        if (socket && sent.awaitsAnswers(socket->nativeHandle())) {
            // Kept: answers to the datagrams it sent may still come.
            closeSocket(previousSocket);
            previousSocket = std::move(socket);
            socket.reset();
        }
        reconnect();
    }
}

int ofxOscSender::hearAnswers(Operation operation, const std::string_view* sending, int sendError) {
    int ownError = 0;
    ofxOsc::UdpTransmitSocket::Answer answer;
    // The socket left for a new address first: its answers are older.
    for (std::optional<ofxOsc::UdpTransmitSocket>* source : {&previousSocket, &socket}) {
        while (*source && (*source)->takeAnswer(answer)) {
            if (hear(answer, **source, operation, sending, sendError)) {
                ownError = answer.error;
            }
            if (!ofxOsc::UdpTransmitSocket::answersQuoteTheirDatagram) {
                // That error may stay on the socket (Wine keeps it): a fresh
                // one to the same address holds none, and the next press is
                // heard anew; an old one has said all it can.
                if (source == &socket) {
                    reconnect();
                } else {
                    closeSocket(previousSocket);
                }
                break;
            }
        }
    }
    return ownError;
}

bool ofxOscSender::hear(const ofxOsc::UdpTransmitSocket::Answer& answer,
                        const ofxOsc::UdpTransmitSocket& from, Operation operation,
                        const std::string_view* sending, int sendError) {
    // The datagram being sent, turned away on this machine: its send failed
    // on its own (a send that met an earlier answer fails with that answer's
    // error), and it is said as not sent with the answer's reason.
    if (sending != nullptr && sendError != answer.error && !answer.quoted.empty() &&
        sending->substr(0, answer.quoted.size()) == answer.quoted) {
        return true;
    }
    const std::optional<std::string> command = sent.answered(from.nativeHandle(), answer.quoted);
    if (!command) {
        // Forged, or for a datagram long gone: the window names only what was sent.
        return false;
    }
    // From the recorder's own address, the datagram reached its machine,
    // which turned it away; from anyone else (a router, this machine), it
    // never got there.
    const ofxOsc::IpEndpoint& destination = from.getDestination();
    const bool fromRecorder = answer.offender.has_value()
                                  ? *answer.offender == destination.address
                                  : ofxOsc::UdpTransmitSocket::isRefusal(answer.error);
    const std::string reason = ofxOsc::UdpTransmitSocket::describe(answer.error);
    if (fromRecorder) {
        lines::refused(operation, *command, destination, ofxOsc::UdpTransmitSocket::isRefusal(answer.error),
                       reason);
        failed(*command, Outcome::refused);
    } else {
        lines::notSent(operation, *command, reason);
        failed(*command, Outcome::notSent);
    }
    return false;
}

void ofxOscSender::failed(const std::string& command, Outcome outcome) {
    failedCommand = command;
    failedOutcome = outcome;
    // The recorder may have moved: its name is looked up again.
    target.lookUpAgain();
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
    // The socket's answers first: a new address would replace the socket they are on.
    if (listener.heard()) {
        hearAnswers(Operation::tick);
        listenForAnswers();
    }
    follow(target.tick(now));
    if (previousSocket && !sent.awaitsAnswers(previousSocket->nativeHandle())) {
        closeSocket(previousSocket);
    }
    Tick result;
    result.windowChanged = getStatus() != before;
    result.next = target.nextDue();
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
        lines::notSetUp();
        failed(lastCommand, Outcome::notSent);
        return;
    }
    const std::string_view packet = recentPackets.packetFor(message, wrapInBundle);
    if (!packet.empty()) {
        sendPacket(packet, message.getAddress());
    } else {
        // For a caller's longer address (this program's never are): the
        // full buffer, from the heap so the stack stays small.
        const std::unique_ptr<char[]> buffer(new char[packetBufferSize]);
        osc::OutboundPacketStream stream(buffer.get(), packetBufferSize);
        ofxOscPacket::encode(stream, message, wrapInBundle);
        sendPacket({stream.Data(), stream.Size()}, message.getAddress());
    }
    if (target.afterPress()) {
        ofTickSoon(this);
    }
}

void ofxOscSender::sendPacket(std::string_view packet, const std::string& command) {
    failedOutcome = Outcome::sent;
    int error = socket->send(packet.data(), packet.size());
    int ownAnswerError = 0;
    if (error != 0) {
        // An answer to an earlier datagram, met by this one (which the
        // system then dropped): said for its own command, then this one
        // goes out again, once, whatever the error was.
        ownAnswerError = hearAnswers(Operation::sendMessage, &packet, error);
        error = socket ? socket->send(packet.data(), packet.size()) : error;
    }
    if (socket && socket->nativeHandle() != listenedSocket) {
        // The send made the connection anew (UdpTransmitSocket::send): the old one is closed.
        sent.forget(listenedSocket);
        listenForAnswers();
    }
    if (error != 0) {
        const int answered = hearAnswers(Operation::sendMessage, &packet, error);
        ownAnswerError = answered != 0 ? answered : ownAnswerError;
        // The window has toggled; the user must learn the recorders did not.
        // (A firewall's reject says more than the send's own "not permitted".)
        lines::notSent(Operation::sendMessage, command,
                       ofxOsc::UdpTransmitSocket::describe(ownAnswerError != 0 ? ownAnswerError : error));
        failed(command, Outcome::notSent);
        return;
    }
    sent.sent(socket->nativeHandle(), command, packet);
}
