#pragma once

#include <fstream>
#include <string>

// Opens the file of this UTF-8 name for reading, in binary, when it names a
// regular file: a directory, a FIFO or a device by that name would make a
// reader misjudge the size or wait forever. False when it does not, or
// cannot be opened. One file per platform.
bool ofOpenRegularFile(const std::string& name, std::ifstream& file);
