#pragma once

#include <string>

// Windows' wide text and the UTF-8 the program keeps its texts in, converted
// by the system: a sequence that is not valid becomes U+FFFD, never an error.
std::wstring ofUtf16(const std::string& utf8);
std::string ofUtf8(const std::wstring& utf16);
