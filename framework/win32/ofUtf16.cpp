/*
 * Converts text both ways with two calls of the system function each: the first, given no buffer,
 * returns the length needed, and the second fills a string of that length.
 */
#include "ofUtf16.h"

#include <windows.h>

std::wstring ofUtf16(const std::string& utf8) {
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // Empty text and a failed sizing call both give 0 here, and so an empty string.
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), size);
    return result;
}

std::string ofUtf8(const std::wstring& utf16) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr,
                                           0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), result.data(), size,
                          nullptr, nullptr);
    return result;
}
