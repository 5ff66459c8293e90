#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FixedRing.h"

// The record of what the sender sent, from which socket, so that an answer
// from the network is pinned on the datagram it is for and on nothing else.
// It keeps no time: an answer may come however late.
//
// An answer quotes its datagram as far as the answerer kept it (Linux's
// error queue hands over the quote from past the UDP header: a quote of the
// headers alone reads as empty; Winsock gives none). It is for the newest
// datagram from its socket that begins with the quote, and answers it: that
// one leaves the record. A quote that begins no datagram sent from that
// socket is for nothing this program sent.
class SentDatagrams {
public:
    // A burst of this many presses, none answered, keeps them all.
    static constexpr std::size_t capacity = 32;
    // As much of a datagram as an answer's quote is compared with: all of
    // this program's own.
    static constexpr std::size_t keptBytes = 64;
    using SocketId = std::intptr_t;

    // Main thread, once a datagram has gone out.
    void sent(SocketId socket, const std::string& command, std::string_view datagram);
    // The command of the datagram the quote answers; none when it answers nothing sent.
    std::optional<std::string> answered(SocketId socket, std::string_view quote);
    // Whether a datagram sent from that socket may still be answered.
    bool awaitsAnswers(SocketId socket) const;
    // The socket is closed: nothing more comes from it.
    void forget(SocketId socket);
    void clear() { record.clear(); }

private:
    struct Entry {
        SocketId socket = 0;
        std::string command;
        std::size_t size = 0;  // the whole datagram's; the first keptBytes are kept
        std::array<char, keptBytes> bytes{};
    };
    FixedRing<Entry, capacity> record;
};
