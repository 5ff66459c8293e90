#include "statusLine.h"

std::string statusLine(bool configurationLoaded, const ofxOscSender::Status& sender) {
    using Host = ofxOscSender::HostState;
    using Outcome = ofxOscSender::Outcome;
    // What the user must mend first comes first: without a configuration
    // there is no host, without an address no socket worth having.
    if (!configurationLoaded) {
        return "no configuration loaded";
    }
    if (sender.host != Host::found) {
        return "host not found";  // not found, or no answer yet
    }
    if (!sender.connected) {
        return "not connected";
    }
    switch (sender.outcome) {
        case Outcome::notSent:
            return sender.command + " not sent";
        case Outcome::refused:
            return sender.command + " refused";
        case Outcome::sent:
            break;
    }
    return {};
}
