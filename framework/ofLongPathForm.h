#pragma once

#include <string>

// The form of an absolute Windows path that opens beyond MAX_PATH (260
// characters) whatever the system's long-path setting: "\\?\C:\...", or
// "\\?\UNC\server\share\..." for a network path. That form skips the
// system's own clean-up of the path, so it is done here: "/" becomes "\",
// repeated separators and "." parts go, ".." parts take the one before them
// away. Any other path (relative, or in that form already) comes back as it
// is. Text alone, so the Linux unit tests test it; the Windows build runs
// it under Wine in its end-to-end tests (a folder path of 250 characters).
std::wstring ofLongPathForm(const std::wstring& path);
