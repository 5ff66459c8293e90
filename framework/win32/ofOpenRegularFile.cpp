#include "../ofOpenRegularFile.h"

#include <windows.h>

#include <filesystem>

#include "../ofLongPathForm.h"

bool ofOpenRegularFile(const std::string& name, std::ifstream& file) {
    // The long form opens beyond MAX_PATH even where the system's long-path
    // setting is off. The C runtime's stat refuses its "?", so the system is
    // asked directly.
    const std::wstring path = ofLongPathForm(std::filesystem::u8path(name).wstring());
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return false;
    }
    file.open(std::filesystem::path(path), std::ios::binary);
    return static_cast<bool>(file);
}
