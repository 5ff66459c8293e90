#pragma once

#include <array>
#include <cstddef>
#include <utility>

// A queue of at most Capacity entries, oldest first, in place: adding one
// neither allocates nor moves the others, even in a burst that keeps it full
// (then the oldest one goes).
template <typename T, std::size_t Capacity>
class FixedRing {
public:
    static constexpr std::size_t capacity = Capacity;

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    T& operator[](std::size_t index) { return ring[(first + index) % capacity]; }
    const T& operator[](std::size_t index) const { return ring[(first + index) % capacity]; }

    // The entry made newest, for the caller to fill.
    T& push() {
        if (count == capacity) {
            popOldest();
        }
        ++count;
        return (*this)[count - 1];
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
    std::array<T, capacity> ring{};
    std::size_t first = 0;
    std::size_t count = 0;
};
