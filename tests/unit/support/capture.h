/*
 * Swaps the buffers behind std::cout and std::cerr for two string streams, and puts the old ones
 * back on destruction. Nested captures must end in reverse order.
 */
#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Collects what std::cout and std::cerr receive while it lives.
class StreamCapture {
public:
    StreamCapture() : oldOut(std::cout.rdbuf(out.rdbuf())), oldErr(std::cerr.rdbuf(err.rdbuf())) {}
    ~StreamCapture() {
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string standardOutput() const { return out.str(); }
    std::string standardError() const { return err.str(); }

private:
    // Declared before the saved pointers, since the constructor's initialisers already use both
    // streams' buffers.
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* oldOut;
    std::streambuf* oldErr;
};
