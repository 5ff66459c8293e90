#include "../ofOpenRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

ofRegularFile::~ofRegularFile() {
    if (handle != -1) {
        ::close(static_cast<int>(handle));
    }
}

long long ofRegularFile::read(char* buffer, std::size_t count) {
    ssize_t got = -1;
    do {
        got = ::read(static_cast<int>(handle), buffer, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool ofOpenRegularFile(const std::string& name, ofRegularFile& file) {
    // Opened without blocking, then checked: opening a FIFO would otherwise
    // wait for a writer, and a device could wait for anything. (A check of the
    // name before the open would leave a moment in which to swap one in.)
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return false;
    }
    file.handle = descriptor;
    file.reportedSize = static_cast<std::uint64_t>(status.st_size);
    return true;
}
