#include "ofLongPathForm.h"

#include <vector>

namespace {
bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveAbsolute(const std::wstring& path) {
    const wchar_t drive = path.size() >= 3 ? path[0] : L'\0';
    return ((drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z')) && path[1] == L':' &&
           isSeparator(path[2]);
}

// The parts of text after its first `skip` characters, cleaned up, joined by "\".
std::wstring cleanParts(const std::wstring& text, std::size_t skip, std::size_t keep) {
    std::vector<std::wstring> parts;
    std::wstring part;
    const auto close = [&parts, &part, keep] {
        if (part == L"..") {
            // Never above the root (the drive, or the server and share).
            if (parts.size() > keep) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (std::size_t i = skip; i < text.size(); ++i) {
        if (isSeparator(text[i])) {
            close();
        } else {
            part += text[i];
        }
    }
    close();
    std::wstring joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        joined += (i == 0 ? L"" : L"\\") + parts[i];
    }
    return joined;
}
}  // namespace

std::wstring ofLongPathForm(const std::wstring& path) {
    // Already in that form, or a device ("\\.\COM1").
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) {
        return path;
    }
    if (isDriveAbsolute(path)) {
        const std::wstring rest = cleanParts(path, 3, 0);
        return L"\\\\?\\" + path.substr(0, 2) + L"\\" + rest;
    }
    if (path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        // \\server\share\...: the server and the share are the root.
        return L"\\\\?\\UNC\\" + cleanParts(path, 2, 2);
    }
    return path;
}
