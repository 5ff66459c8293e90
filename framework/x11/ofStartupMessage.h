#pragma once

#include <array>
#include <string>
#include <vector>

// The text side of the X startup-notification protocol, by which a launcher
// (a desktop menu, a file manager) shows that a program is starting until
// the program says its start is over. No display needed here.

// The launch time (an X server timestamp) a launcher puts at the end of a
// startup ID, "..._TIME<n>"; 0 when the ID carries none.
unsigned long ofStartupIdTime(const std::string& id);

// The message that ends the launch of this ID ("remove"), with the NUL that
// ends every message.
std::string ofStartupRemoveMessage(const std::string& id);

// A message cut into the 20-byte pieces client messages carry, the last
// filled up with NULs.
std::vector<std::array<char, 20>> ofStartupMessagePieces(const std::string& message);
