#include "../ofExecutableFolder.h"

#include <system_error>

std::filesystem::path ofGetExecutableFolder() {
    // /proc/self/exe names the real file even when the program was started
    // through a symbolic link or from another working directory.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return executable.parent_path();
}
