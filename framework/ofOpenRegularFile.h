#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file open for reading. What is checked is the file opened, not
// whatever its name names a moment before or after: a FIFO or a device put in
// its place at any time cannot make a reader misjudge the size or wait
// forever. One file per platform; closed when it goes.
class ofRegularFile {
public:
    ofRegularFile() = default;
    ~ofRegularFile();
    ofRegularFile(const ofRegularFile&) = delete;
    ofRegularFile& operator=(const ofRegularFile&) = delete;

    // The size the system reports for the open file.
    std::uint64_t size() const { return reportedSize; }

    // Reads up to count bytes at the current position: the number read, 0 at
    // the end, -1 on a read error.
    long long read(char* buffer, std::size_t count);

private:
    friend bool ofOpenRegularFile(const std::string& name, ofRegularFile& file);

    std::intptr_t handle = -1;  // the system's descriptor or handle; -1 when none
    std::uint64_t reportedSize = 0;
};

// Opens the file of this UTF-8 name for reading, without waiting on what it
// opens, and keeps it only when that is a regular file. False when it is not
// one (a directory, a FIFO, a device), or cannot be opened.
bool ofOpenRegularFile(const std::string& name, ofRegularFile& file);
