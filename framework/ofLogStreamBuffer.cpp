/*
 * Cuts what a stream writes into whole lines and posts each to the writer. Single characters and
 * longer runs both go through append, and the mutex guards the unended rest kept between calls.
 */
#include "ofLogStreamBuffer.h"

#include <cstring>
#include <utility>

void ofLogStreamBuffer::postUnfinished() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!unfinished.empty()) {
        writer.post(stream, std::exchange(unfinished, {}));
    }
}

// Given eof, this adds nothing, and not_eof returns another value because eof would mean failure.
std::streambuf::int_type ofLogStreamBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        const char character = traits_type::to_char_type(c);
        append(&character, 1);
    }
    return traits_type::not_eof(c);
}

std::streamsize ofLogStreamBuffer::xsputn(const char* text, std::streamsize count) {
    append(text, static_cast<std::size_t>(count));
    return count;
}

void ofLogStreamBuffer::append(const char* text, std::size_t count) {
    const std::lock_guard<std::mutex> lock(mutex);
    while (count > 0) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(text, '\n', count));
        if (lineEnd == nullptr) {
            unfinished.append(text, count);
            return;
        }
        // For "ab\ncd" this is 3: "ab\n" is posted after whatever was waiting, and "cd" is kept.
        const std::size_t through = static_cast<std::size_t>(lineEnd - text) + 1;
        unfinished.append(text, through);
        writer.post(stream, std::exchange(unfinished, {}));
        text += through;
        count -= through;
    }
}
