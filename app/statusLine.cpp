#include "statusLine.h"

#include "statusTexts.h"

std::string statusLine(bool configurationLoaded, const ofxOscSender::Status& sender) {
    using Host = ofxOscSender::HostState;
    using Outcome = ofxOscSender::Outcome;
    // What the user must mend first comes first: without a configuration
    // there is no host, without an address no socket worth having.
    if (!configurationLoaded) {
        return statusText::noConfiguration;
    }
    if (sender.host != Host::found) {
        return statusText::hostNotFound;  // not found, or no answer yet
    }
    if (!sender.connected) {
        return statusText::notConnected;
    }
    switch (sender.outcome) {
        case Outcome::notSent:
            return sender.command + statusText::notSent;
        case Outcome::refused:
            return sender.command + statusText::refused;
        case Outcome::sent:
            break;
    }
    return {};
}
