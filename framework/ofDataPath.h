#pragma once

#include <filesystem>
#include <string>

// Places a relative name in the data folder: the folder "data" beside the
// executable, unless ofSetDataPathRoot chose another. Absolute names pass
// unchanged. Names are UTF-8 (std::filesystem::u8path makes a path of one),
// so a folder named in any script works on every platform.
std::string ofToDataPath(const std::string& name);

// Replaces the data folder (tests point it at a folder of fixtures).
void ofSetDataPathRoot(const std::filesystem::path& root);
std::filesystem::path ofGetDataPathRoot();
