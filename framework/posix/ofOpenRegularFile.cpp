#include "../ofOpenRegularFile.h"

#include <filesystem>
#include <system_error>

bool ofOpenRegularFile(const std::string& name, std::ifstream& file) {
    const std::filesystem::path path = std::filesystem::u8path(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    file.open(path, std::ios::binary);
    return static_cast<bool>(file);
}
