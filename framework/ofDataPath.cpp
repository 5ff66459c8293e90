#include "ofDataPath.h"

#include "ofExecutableFolder.h"

namespace {
std::filesystem::path& dataPathRoot() {
    static std::filesystem::path root = ofGetExecutableFolder() / "data";
    return root;
}
}  // namespace

void ofSetDataPathRoot(const std::filesystem::path& root) { dataPathRoot() = root; }

std::filesystem::path ofGetDataPathRoot() { return dataPathRoot(); }

std::string ofToDataPath(const std::string& name) {
    const std::filesystem::path path = std::filesystem::u8path(name);
    if (path.is_absolute()) {
        return name;
    }
    return (dataPathRoot() / path).u8string();
}
