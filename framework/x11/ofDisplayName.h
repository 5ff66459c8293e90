#pragma once

#include <string>

// Whether two X display names ("[protocol/][host]:display[.screen]") name the
// same display. The screen is left out (a window ID holds across a server's
// screens), and the local forms are one: ":0", ":0.0", "unix:0" and
// "unix/:0". A host's name is another way in (through TCP, or an ssh
// tunnel's port) and is compared as written.
bool ofSameDisplay(const std::string& first, const std::string& second);
