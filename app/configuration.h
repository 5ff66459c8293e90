#pragma once

#include <string>

// Where the commands go, as the configuration file says.
struct Configuration {
    // The port of a configuration that did not load: no file was read.
    static constexpr int notLoadedPort = -1;

    std::string host;  // a host name or a dotted IPv4 address; empty when not loaded
    int port = notLoadedPort;
};

// The file's name, in the data folder.
extern const char* const configurationFileName;

// Reads the target from "configuration.xml" in the data folder: the host and
// port of <takecaller><ip value=".."/><port value=".."/></takecaller>.
//
// Missing settings take "localhost" and 23000. Writes "config
// configuration.xml loaded" to standard error when the file loaded, and
// "config configuration.xml NOT loaded" to standard output whenever the port
// ends up notLoadedPort (a file that says -1 counts as not loaded). Never fails.
Configuration readConfiguration();
