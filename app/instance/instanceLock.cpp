#include "instanceLock.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "configuration.h"
#include "ofDataPath.h"
#include "ofLog.h"

std::string configurationRealPath() {
    const std::filesystem::path path = std::filesystem::u8path(ofToDataPath(configurationFileName));
    std::error_code error;
    // A missing file is resolved as far as it exists: a second start without
    // a file still meets the first.
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    return (error ? std::filesystem::absolute(path, error) : real).u8string();
}

std::string instanceKey(const std::optional<FileIdentity>& identity, const std::string& path) {
    // Each kind marked, so that no path hashes as some file's identity.
    const std::string named =
        identity ? "file " + std::to_string(identity->volume) + " " + std::to_string(identity->index)
                 : "path " + path;
    // FNV-1a, 64 bits: short, stable across runs and builds.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char byte : named) {
        hash = (hash ^ byte) * 0x100000001b3ULL;
    }
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
    return key;
}

void warnUnclaimed(const std::string& path, const std::string& reason) {
    ofLogWarning(TAKECALLER_NAME, "no lock for " + ofLogEscapePath(path) + " (" + reason +
                                      "): one remote per configuration is off for this start, and a "
                                      "second start with it opens a second window");
}

void warnUnpublished(const std::string& lockPath, const std::string& reason) {
    ofLogWarning(TAKECALLER_NAME, "cannot write " + ofLogQuotedPath(lockPath) + " (" + reason +
                                      "): a second start with this configuration cannot find this window, "
                                      "and says so");
}
