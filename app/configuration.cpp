#include "configuration.h"

#include <iostream>

#include "ofxXmlSettings.h"

namespace {
const char* const fileName = "configuration.xml";
const char* const defaultHost = "localhost";
constexpr int defaultPort = 23000;
constexpr int notConfigured = -1;
}  // namespace

void readConfiguration(std::string& host, int& port) {
    port = notConfigured;
    ofxXmlSettings settings;
    if (settings.loadFile(fileName)) {
        // The result is not needed: without the root element, the top-level
        // elements are searched instead.
        settings.pushTag("takecaller");
        host = settings.getAttribute("ip", "value", defaultHost);
        port = settings.getAttribute("port", "value", defaultPort);
        settings.popTag();
        std::cerr << "config " << fileName << " loaded" << std::endl;
    }
    if (port == notConfigured) {
        std::cout << "config " << fileName << " NOT loaded" << std::endl;
    }
}
