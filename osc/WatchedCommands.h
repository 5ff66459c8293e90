#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

// The commands sent and not yet answered, oldest first, in a ring of fixed
// size: a press neither allocates nor moves the others, even in a burst that
// keeps it full (then the oldest one's watch ends).
class WatchedCommands {
public:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::string command;
        // When its watch began: the first tick after the send (a press reads no clock).
        std::optional<Clock::time_point> since;
    };
    static constexpr std::size_t capacity = 32;

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    Entry& operator[](std::size_t index) { return ring[(first + index) % capacity]; }
    const Entry& operator[](std::size_t index) const { return ring[(first + index) % capacity]; }
    Entry& oldest() { return (*this)[0]; }

    void push(const std::string& command) {
        if (count == capacity) {
            popOldest();
        }
        Entry& entry = ring[(first + count) % capacity];
        entry.command = command;  // (this program's commands fit the string's own buffer)
        entry.since.reset();
        ++count;
    }
    void popOldest() {
        first = (first + 1) % capacity;
        --count;
    }
    // Rare (an answer came): the younger ones move up.
    void erase(std::size_t index) {
        for (; index + 1 < count; ++index) {
            std::swap((*this)[index], (*this)[index + 1]);
        }
        --count;
    }
    void clear() { count = 0; }

private:
    std::array<Entry, capacity> ring{};
    std::size_t first = 0;
    std::size_t count = 0;
};
