/*
 * Holds the launch's ID for the whole run: the first call fetches it, later ones return the same
 * string.
 */
#include "ofX11StartupId.h"

#include <cstdlib>

namespace {
std::string takeStartupId() {
    const char* value = std::getenv("DESKTOP_STARTUP_ID");
    // Copied before unsetenv, which may invalidate the pointer.
    std::string id = value != nullptr ? value : "";
    ::unsetenv("DESKTOP_STARTUP_ID");
    return id;
}
}  // namespace

const std::string& ofX11StartupId() {
    static const std::string id = takeStartupId();
    return id;
}
