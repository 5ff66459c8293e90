#pragma once

#include <filesystem>

// The folder that holds the running executable file, links resolved; empty
// when the system cannot tell. One implementation file per platform.
std::filesystem::path ofGetExecutableFolder();
