#pragma once

#include <mutex>
#include <streambuf>
#include <string>

#include "ofLogWriter.h"

// The buffer behind std::cout or std::cerr that hands each whole line
// written to it to a writer, as one text: what is dropped is whole lines,
// however many pieces a line was written in (std::cerr flushes after each).
class ofLogStreamBuffer : public std::streambuf {
public:
    ofLogStreamBuffer(ofLogWriter& writer, ofConsoleStream stream) : writer(writer), stream(stream) {}

    // Hands on a last piece that has no line end yet (at exit).
    void postUnfinished();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    void append(const char* text, std::size_t count);

    ofLogWriter& writer;
    const ofConsoleStream stream;
    std::mutex mutex;
    std::string unfinished;  // the start of a line whose end has not come yet
};
