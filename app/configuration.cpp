#include "configuration.h"

#include <string>

#include "ofLog.h"
#include "ofxXmlSettings.h"

const char* const configurationFileName = "configuration.xml";

namespace {
const char* const fileName = configurationFileName;
const char* const defaultHost = "localhost";
constexpr int defaultPort = 23000;
}  // namespace

Configuration readConfiguration() {
    Configuration configuration;
    ofxXmlSettings settings;
    configuration.loaded = settings.loadFile(fileName);
    if (configuration.loaded) {
        // The result is not needed: without the root element, the top-level
        // elements are searched instead.
        settings.pushTag("takecaller");
        configuration.host = settings.getAttribute("ip", "value", defaultHost);
        configuration.port = settings.getAttribute("port", "value", defaultPort);
        settings.popTag();
        ofLogStatusLine(ofConsoleStream::error, std::string("config ") + fileName + " loaded");
    }
    if (!configuration.configured()) {
        ofLogStatusLine(ofConsoleStream::output, std::string("config ") + fileName + " NOT loaded");
    }
    return configuration;
}
