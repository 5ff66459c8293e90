#include "../ofConsoleWrite.h"

#include <windows.h>

#include <algorithm>

namespace {
// Consoles refuse very large writes: the text goes in pieces of this size.
constexpr std::size_t pieceSize = std::size_t{16} * 1024;
}  // namespace

ofConsoleWritten ofConsoleWrite(ofConsoleStream stream, const std::string& text) {
    const HANDLE handle =
        ::GetStdHandle(stream == ofConsoleStream::error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return ofConsoleWritten::failed;
    }
    // Line ends as the C library's text mode writes them, which the program's
    // lines have always had on Windows.
    std::string lines;
    lines.reserve(text.size() + text.size() / 16 + 1);
    for (const char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    const char* next = lines.data();
    std::size_t left = lines.size();
    while (left > 0) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min(left, pieceSize));
        if (!::WriteFile(handle, next, piece, &written, nullptr) || written == 0) {
            return ofConsoleWritten::failed;
        }
        next += written;
        left -= written;
    }
    return ofConsoleWritten::whole;
}
