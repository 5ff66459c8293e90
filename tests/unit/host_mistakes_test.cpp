// The likely mistake named when a host is not found, by the host's shape.
#include <gtest/gtest.h>

#include <string>

#include "hostMistakes.h"

// Checks the mistake text that ofxOsc::likelyHostMistake gives for each host in a table, where an
// empty text means no mistake is named. Several hosts have two faults at once, and those rows fix
// which one wins: white space comes before IPv6, a character that is not ASCII before a final dot,
// and excess length before white space.
TEST(HostMistakes, EachShapeNamesItsMistake) {
    const std::string space = "it has white space around it";
    const std::string ipv6 = "it is an IPv6 address; only IPv4 is supported";
    const std::string port = "it has a port in it; the port goes in <port>";
    const std::string dot = "it ends with a dot, so only a name server can answer for it";
    const std::string ascii = "write a name that is not ASCII in its xn-- form";
    const std::string tooLong = "it is longer than the 253 characters a host name can have";
    // The table keeps plain pointers into these strings, so they must be named locals that outlive
    // it. At 253 characters a host still passes and at 254 it is too long, yet 253 and a final dot
    // is reported for the dot.
    const std::string longest(253, 'a');
    const std::string longestWithDot = longest + ".";
    const std::string longer = longest + "a";
    const std::string longerWithSpace = " " + longest;
    const struct {
        const char* host;
        std::string mistake;
    } cases[] = {
        {" 127.0.0.2", space},
        {"127.0.0.2 ", space},
        {"\t127.0.0.2", space},
        {"recorder\n", space},
        {" ::1", space},  // the first mistake a user would fix
        {"::1", ipv6},
        {"[::1]", ipv6},
        {"[::1]:23000", ipv6},
        {"2001:db8::5", ipv6},
        {"fe80::1%eth0", ipv6},
        {"127.0.0.1:23000", port},
        {"recorder.local:9000", port},
        {"recorder.", dot},
        {"127.0.0.1.", dot},
        {"r\xc3\xa9"
         "corder.test",
         ascii},  // UTF-8, as a file holds it
        {"\xe9", ascii},
        {"recorder\xff.", ascii},
        // No recognisable mistake: the plain warning.
        {"", ""},
        {"recorder.example", ""},
        {"300.1.1.1", ""},
        {"recorder:", ""},
        {":9000", ""},
        {"recorder:http", ""},
        {"a b", ""},
        {longest.c_str(), ""},
        {longestWithDot.c_str(), dot},
        {longer.c_str(), tooLong},
        {longerWithSpace.c_str(), tooLong},
    };
    for (const auto& c : cases) {
        // Names the host in a failure, since every row shares one expectation.
        SCOPED_TRACE(std::string("host \"") + c.host + "\"");
        EXPECT_EQ(ofxOsc::likelyHostMistake(c.host), c.mistake);
    }
}
