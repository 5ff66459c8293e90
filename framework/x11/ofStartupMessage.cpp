/*
 * Reads the launch time out of a startup ID, and builds the message that ends a launch and cuts it
 * up for sending; plain string work that keeps no state.
 */
#include "ofStartupMessage.h"

#include <algorithm>
#include <cstdlib>

#include "ofDigits.h"

unsigned long ofStartupIdTime(const std::string& id) {
    static const std::string marker = "_TIME";
    const std::size_t at = id.rfind(marker);
    if (at == std::string::npos) {
        return 0;
    }
    const std::string digits = id.substr(at + marker.size());
    // The largest 32-bit time, 4294967295, has ten digits, so a longer run is turned away before
    // strtoull sees it.
    if (digits.size() > 10 || !ofIsAllDigits(digits)) {
        return 0;
    }
    const unsigned long long time = std::strtoull(digits.c_str(), nullptr, 10);
    // Server timestamps are 32 bits wide.
    return time <= 0xffffffffULL ? static_cast<unsigned long>(time) : 0;
}

std::string ofStartupRemoveMessage(const std::string& id) {
    // Quoted, with a backslash before the quote and the backslash: any ID
    // reads back as it was.
    std::string message = "remove: ID=\"";
    for (const char c : id) {
        if (c == '"' || c == '\\') {
            message += '\\';
        }
        message += c;
    }
    message += '"';
    // Counted by size(), so the cutting carries it along: 20 bytes with this NUL fill one piece,
    // 21 take a second.
    message += '\0';
    return message;
}

std::vector<std::array<char, 20>> ofStartupMessagePieces(const std::string& message) {
    std::vector<std::array<char, 20>> pieces;
    for (std::size_t start = 0; start < message.size(); start += 20) {
        std::array<char, 20> piece{};
        const std::size_t length = std::min<std::size_t>(20, message.size() - start);
        std::copy_n(message.begin() + static_cast<std::ptrdiff_t>(start), length, piece.begin());
        pieces.push_back(piece);
    }
    return pieces;
}
