#pragma once

// The window's third lines, each written here once: statusLine() shows them,
// tools/make_screenshot.py draws each, and the tables of README.md and the
// manual page are checked against them (tests/e2e/status_texts.py reads this
// file: keep one text a line).
namespace statusText {
inline constexpr const char* noConfiguration = "no configuration loaded";
inline constexpr const char* hostNotFound = "host not found";
inline constexpr const char* notConnected = "not connected";
// After the command it names: "/START not sent".
inline constexpr const char* notSent = " not sent";
inline constexpr const char* refused = " refused";
}  // namespace statusText
