#pragma once

#include <string>

// Reads the target from "configuration.xml" in the data folder: the host and
// port of <takecaller><ip value=".."/><port value=".."/></takecaller>.
//
// port is set to -1 first and stays -1 when the file does not load; host is
// left as it is then. Missing settings take "localhost" and 23000. Writes
// "config configuration.xml loaded" to standard error when the file loaded,
// and "config configuration.xml NOT loaded" to standard output whenever the
// port ends up -1. Never fails.
void readConfiguration(std::string& host, int& port);
