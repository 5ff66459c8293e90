#include "ofDataPath.h"

#include "ofExecutableFolder.h"
#include "ofLog.h"

namespace {
const char* const moduleName = "ofDataPath";

// "data" beside the executable; without a way to find the executable (no
// /proc in some containers and chroots), "data" in the working directory,
// which the user is told: it is likely not the folder they edited.
std::filesystem::path defaultRoot() {
    const std::filesystem::path folder = ofGetExecutableFolder();
    if (!folder.empty()) {
        return folder / "data";
    }
    std::error_code error;
    const std::filesystem::path used = std::filesystem::absolute("data", error);
    ofLogError(moduleName, "cannot find the executable's folder; using " +
                               ofLogQuoted((error ? std::filesystem::path("data") : used).u8string()) +
                               " in the working directory");
    return "data";
}

std::filesystem::path& dataPathRoot() {
    static std::filesystem::path root = defaultRoot();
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
