// The window's third line: which of the five texts, in which precedence.
#include <gtest/gtest.h>

#include "statusLine.h"

// Runs one table of cases through statusLine, each row building a fresh Status whose command is
// "/STOP". The rows overlap problems on purpose, so they fix the order: a missing configuration
// hides a host problem, that hides a lost connection, and that hides the outcome of the command.
// Only a row with no problem at all expects the empty line.
TEST(StatusLine, TheMostPressingProblemIsSaid) {
    using Host = ofxOscSender::HostState;
    using Outcome = ofxOscSender::Outcome;
    const struct {
        bool loaded;
        Host host;
        bool connected;
        Outcome outcome;
        const char* line;
    } cases[] = {
        {true, Host::found, true, Outcome::sent, ""},
        {true, Host::found, true, Outcome::refused, "/STOP refused"},
        {true, Host::found, true, Outcome::notSent, "/STOP not sent"},
        {true, Host::found, false, Outcome::refused, "not connected"},
        {true, Host::lookingUp, true, Outcome::sent, "host not found"},
        {true, Host::notFound, false, Outcome::notSent, "host not found"},
        {false, Host::notFound, false, Outcome::notSent, "no configuration loaded"},
        {false, Host::found, true, Outcome::sent, "no configuration loaded"},
    };
    for (const auto& c : cases) {
        ofxOscSender::Status status;
        status.host = c.host;
        status.connected = c.connected;
        status.command = "/STOP";
        status.outcome = c.outcome;
        EXPECT_EQ(statusLine(c.loaded, status), c.line) << c.line;
    }
}
