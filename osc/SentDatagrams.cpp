/*
 * Pins a network answer on one sent datagram by matching socket and leading bytes, newest entry
 * first, and takes that entry out so that no second answer can claim it.
 */
#include "SentDatagrams.h"

#include <algorithm>
#include <cstring>

void SentDatagrams::sent(SocketId socket, const std::string& command, std::string_view datagram) {
    Entry& entry = record.push();
    entry.socket = socket;
    entry.command = command;  // (this program's commands fit the string's own buffer)
    entry.size = datagram.size();
    std::memcpy(entry.bytes.data(), datagram.data(), std::min(datagram.size(), keptBytes));
}

std::optional<std::string> SentDatagrams::answered(SocketId socket, std::string_view quote) {
    // A quote longer than its datagram cannot match; an 80-byte quote of a 100-byte datagram is
    // compared on its first 64 bytes only.
    for (std::size_t i = record.size(); i-- > 0;) {
        const Entry& entry = record[i];
        if (entry.socket == socket && quote.size() <= entry.size &&
            (quote.empty() ||
             std::memcmp(entry.bytes.data(), quote.data(), std::min(quote.size(), keptBytes)) == 0)) {
            std::optional<std::string> command = entry.command;
            record.erase(i);
            return command;
        }
    }
    return std::nullopt;
}

bool SentDatagrams::awaitsAnswers(SocketId socket) const {
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i].socket == socket) {
            return true;
        }
    }
    return false;
}

void SentDatagrams::forget(SocketId socket) {
    // Goes from the end down, so the indices still to visit lie below an erased one.
    for (std::size_t i = record.size(); i-- > 0;) {
        if (record[i].socket == socket) {
            record.erase(i);
        }
    }
}
