#pragma once

#include <string>

// Where the commands go, as the configuration file says.
struct Configuration {
    // The port until the file gives one.
    static constexpr int notLoadedPort = -1;

    std::string host;  // a host name or a dotted IPv4 address; empty when not loaded
    int port = notLoadedPort;
    bool loaded = false;  // the file was read

    // Whether there is a configuration to send by: a port of -1 counts as
    // none even when the file that says so was read (its NOT loaded line).
    bool configured() const { return port != notLoadedPort; }
};

// The file's name, in the data folder.
extern const char* const configurationFileName;

// Reads the target from "configuration.xml" in the data folder: the host and
// port of <takecaller><ip value=".."/><port value=".."/></takecaller>.
//
// Missing settings take "localhost" and 23000. Writes "config
// configuration.xml loaded" to standard error when the file loaded, and
// "config configuration.xml NOT loaded" to standard output whenever the
// result is not configured(). Never fails.
Configuration readConfiguration();
