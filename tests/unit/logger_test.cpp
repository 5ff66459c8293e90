// The framework log line and its streams.
#include <gtest/gtest.h>

#include "ofLog.h"
#include "support/capture.h"

TEST(Logger, LinesCarryPaddedLevelAndModuleOnTheirStreams) {
    const StreamCapture capture;
    ofLogNotice("ofApp", "ready");
    ofLogWarning("", "no module");
    ofLogError("ofxOscSender", "trying to send before setup");
    ofLog(OF_LOG_FATAL_ERROR, "m", "gone");
    ofLog(OF_LOG_VERBOSE, "m", "below the level in force");
    EXPECT_EQ(capture.standardOutput(), "[notice ] ofApp: ready\n[warning] no module\n");
    EXPECT_EQ(capture.standardError(),
              "[ error ] ofxOscSender: trying to send before setup\n[ fatal ] m: gone\n");
}

TEST(Logger, EscapeKeepsOutsideTextOnOneLine) {
    EXPECT_EQ(ofLogEscape("studio-a.local"), "studio-a.local");
    EXPECT_EQ(ofLogEscape("a\nb\"c\\d\x7f\xe9"), "a\\x0ab\\x22c\\x5cd\\x7f\\xe9");
    // A path keeps its backslashes and its script; only control characters go.
    EXPECT_EQ(ofLogEscapePath("C:\\Aufnahmen \xc3\x9c"
                              "bersicht\\data\n[ error ] x"),
              "C:\\Aufnahmen \xc3\x9c"
              "bersicht\\data\\x0a[ error ] x");
}

TEST(Logger, AFailedWriteCostsOnlyItsOwnLine) {
    // A full disk or a gone reader sets the stream's error state; the
    // lines after the disk is freed must still be written.
    const StreamCapture capture;
    std::cout.setstate(std::ios::badbit);
    std::cerr.setstate(std::ios::failbit);
    ofLogWarning("m", "after the disk was freed");
    ofLogError("m", "and on standard error");
    EXPECT_EQ(capture.standardOutput(), "[warning] m: after the disk was freed\n");
    EXPECT_EQ(capture.standardError(), "[ error ] m: and on standard error\n");
}
