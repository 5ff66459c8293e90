/*
 * Turns the outcome of a host lookup or of a send into log text and hands it to the log under one
 * module name. Address news goes out as a notice, doubtful addresses and refusals as warnings, and
 * commands that were not sent as errors. Nothing is remembered between calls, so the caller
 * decides when a line is due and how often it appears.
 */
#include "senderLines.h"

#include "hostMistakes.h"
#include "ip/NetworkingUtils.h"
#include "ofLog.h"

namespace senderLines {

namespace {
const char* const moduleName = "ofxOscSender";

std::string prefixed(Operation operation, const std::string& message) {
    // In the order of Operation.
    static const char* const names[] = {"setup", "sendMessage", "tick"};
    // The enumerator's value is the index, so tick (2) yields "tick(): " before the message. An
    // enumerator added without a name at the same place would read past the end of the array.
    return std::string(names[static_cast<int>(operation)]) + "(): " + message;
}

// Where 0.0.0.0 is nowhere, the warnings that name it say so.
std::string zeroAddressCaveat() {
    // Empty or starting with its own space, so callers can append it without a check.
    return ofxOsc::zeroAddressIsThisMachine
               ? std::string()
               : std::string(" (") + ofxOsc::systemName + " sends nothing there: the commands go nowhere)";
}
}  // namespace

// The host is examined for a typing mistake only when the lookup gave no reason of its own; an
// empty reason drops the parentheses too.
void hostNotFound(Operation operation, const std::string& host, NotFoundWhy why) {
    // A name server that blocks a name (a DNS filter) answers 0.0.0.0 for it.
    const std::string reason = why == NotFoundWhy::zeroAnswer
                                   ? "its name server answers 0.0.0.0, as a blocked name's does"
                                   : ofxOsc::likelyHostMistake(host);
    // Still connected, as 0.0.0.0 (this machine on Linux, nowhere on
    // Windows), but the user learns why the recorders hear nothing.
    ofLogWarning(moduleName, prefixed(operation, "host " + ofLogQuoted(host) + " not found" +
                                                     (reason.empty() ? "" : " (" + reason + ")") +
                                                     ", sending to 0.0.0.0" + zeroAddressCaveat()));
}

void noAnswerYet(const std::string& host) {
    // The window shows now, saying so; the answer connects the sender when it comes.
    ofLogWarning(moduleName,
                 prefixed(Operation::setup, "no answer yet for host " + ofLogQuoted(host) +
                                                " (is the name server reachable?), sending to 0.0.0.0" +
                                                zeroAddressCaveat() + " until it is found"));
}

void hostIsNow(Operation operation, const std::string& host, std::uint32_t address) {
    ofLogNotice(moduleName, prefixed(operation, "host " + ofLogQuoted(host) + " is now " +
                                                    ofxOsc::toDottedString(address)));
}

// The count is printed as given, so calling this only for two or more is up to the caller.
void oneOfSeveral(Operation operation, const std::string& host, std::size_t count, std::uint32_t address) {
    ofLogNotice(moduleName,
                prefixed(operation, "host " + ofLogQuoted(host) + " has " + std::to_string(count) +
                                        " addresses; the commands go to " + ofxOsc::toDottedString(address) +
                                        " only, for as long as the name has it"));
}

void aboutAddress(Operation operation, const std::string& host, std::uint32_t address) {
    // The lookup reads "010" as octal 8 and "127.1" as 127.0.0.1.
    const std::string dotted = ofxOsc::toDottedString(address);
    if (ofxOsc::isLiteralAddress(host) && dotted != host) {
        ofLogWarning(moduleName, prefixed(operation, "host " + ofLogQuoted(host) + " is read as " + dotted));
    }
    // Tests the address rather than the host's text, so other spellings count too, and one of
    // those can get both warnings.
    if (address == ofxOsc::limitedBroadcastAddress) {
        const std::string outcome =
            ofxOsc::zeroAddressIsThisMachine ? ": the commands go to this machine only" : zeroAddressCaveat();
        ofLogWarning(moduleName,
                     prefixed(operation, "the limited broadcast address 255.255.255.255 (host " +
                                             ofLogQuoted(host) + ") is sent to 0.0.0.0" + outcome +
                                             "; use the network's own broadcast address (its host part all "
                                             "ones) to reach the recorders"));
    }
}

void notSent(Operation operation, const std::string& command, const std::string& reason) {
    ofLogError(moduleName, prefixed(operation, ofLogQuoted(command) + " not sent: " + reason));
}

void refused(Operation operation, const std::string& command, const ofxOsc::IpEndpoint& by,
             bool nothingListens, const std::string& reason) {
    // When nothingListens is true, reason goes unused.
    ofLogWarning(
        moduleName,
        prefixed(operation, ofLogQuoted(command) + " refused by " + ofxOsc::toDottedString(by.address) + ":" +
                                std::to_string(by.port) + " (" +
                                (nothingListens ? "nothing listens on that port" : reason) + ")"));
}

// Carries no operation prefix, unlike the other lines.
void notSetUp() { ofLogError(moduleName, "trying to send before setup"); }

}  // namespace senderLines
