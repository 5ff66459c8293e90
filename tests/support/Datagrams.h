#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// The two datagrams a press puts on the wire, read from
// tests/fixtures/datagrams/: the one record of those bytes that the unit
// tests, the end-to-end tests and the benchmarks all compare against.
namespace datagrams {

inline std::string read(const std::string& name) {
    std::ifstream file(std::string(TAKECALLER_DATAGRAM_DIR) + "/" + name, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read the datagram fixture " + name);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "#bundle", the immediate time tag, element size 12, "/START" and its type tags ",".
inline const std::string& start() {
    static const std::string bytes = read("start.bin");
    return bytes;
}

// The same with "/STOP".
inline const std::string& stop() {
    static const std::string bytes = read("stop.bin");
    return bytes;
}

}  // namespace datagrams
