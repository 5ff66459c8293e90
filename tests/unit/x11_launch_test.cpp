// The X11 side's text rules: which display names meet, and the launch
// feedback's messages.
#include <gtest/gtest.h>

#include <string>

#include "x11/ofDisplayName.h"
#include "x11/ofStartupMessage.h"

namespace {
struct DisplayPair {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;  // what the case tests, as the test names it
    const char* first;
    const char* second;
    bool same;
};

class DisplayNames : public testing::TestWithParam<DisplayPair> {};

TEST_P(DisplayNames, MeetWhenTheyNameOneDisplay) {
    const DisplayPair& pair = GetParam();
    EXPECT_EQ(ofSameDisplay(pair.first, pair.second), pair.same) << pair.first << " / " << pair.second;
    // The comparison must be symmetric: a rule applied to only one argument, such as dropping ".0"
    // from the first, would pass one way and fail here.
    EXPECT_EQ(ofSameDisplay(pair.second, pair.first), pair.same) << "either way round";
}

// The screen never counts, even when it differs (":0" meets ":0.1"), and display numbers compare
// by value: ":00" is 0, while ":10" is not ":1". An empty host, "unix" and "local/" all mean the
// local socket; "localhost" stays a TCP host.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNames,
    testing::Values(DisplayPair{"TheSameName", ":0", ":0", true},
                    DisplayPair{"TheScreenLeftOut", ":0", ":0.0", true},
                    DisplayPair{"AnotherScreen", ":0", ":0.1", true},
                    DisplayPair{"UnixHost", ":0", "unix:0", true},
                    DisplayPair{"UnixHostAndScreen", ":0", "unix:0.0", true},
                    DisplayPair{"UnixProtocol", ":0", "unix/:0", true},
                    DisplayPair{"LocalProtocol", ":0", "local/:0", true},
                    DisplayPair{"ANumberWithALeadingZero", ":0", ":00", true},
                    DisplayPair{"UnixHostInCapitals", "UNIX:3", ":3", true},
                    DisplayPair{"AnotherNumber", ":0", ":1", false},
                    DisplayPair{"ANumberThatStartsTheSame", ":1", ":10", false},
                    DisplayPair{"LocalhostIsTcpNotTheLocalSocket", ":0", "localhost:0", false},
                    DisplayPair{"ANamedHostWithAndWithoutScreen", "localhost:10.0", "localhost:10", true},
                    DisplayPair{"AHostInAnyCase", "Desk:2", "desk:2.0", true},
                    DisplayPair{"AnotherHost", "desk:2", "other:2", false},
                    DisplayPair{"TcpNamedAgainstNoProtocol", "tcp/desk:2", "desk:2", false},
                    DisplayPair{"NoDisplay", "", ":0", false},
                    DisplayPair{"ANameThatIsNotX11s", "wayland-0", "wayland-0", true}),
    [](const testing::TestParamInfo<DisplayPair>& info) { return std::string(info.param.name); });

TEST(StartupId, TheLaunchTimeIsTheNumberAfterTheLastTimeMark) {
    EXPECT_EQ(ofStartupIdTime("desk-1234-host-takecaller-0_TIME9876543"), 9876543UL);
    EXPECT_EQ(ofStartupIdTime("a_TIME1_TIME42"), 42UL);
    // 4294967295 is 2^32 - 1, the largest time that fits X11's 32 bits; one more counts as no time
    // below, even where unsigned long is wider.
    EXPECT_EQ(ofStartupIdTime("_TIME4294967295"), 4294967295UL);
}

TEST(StartupId, NoTimeWhereTheIdCarriesNone) {
    // Digits must follow the mark and run to the end of the id: none, a trailing "x", a sign or a
    // value over 32 bits each give 0.
    for (const char* id : {"", "desk-1234", "desk_TIME", "desk_TIME12x", "desk_TIME-5", "desk_TIME4294967296",
                           "desk_TIME99999999999"}) {
        EXPECT_EQ(ofStartupIdTime(id), 0UL) << id;
    }
}

TEST(StartupMessage, RemoveQuotesTheIdAndEndsWithNul) {
    // The explicit length keeps the final NUL, at which a plain C string would stop: 11 bytes of
    // "remove: ID=", 2 quotes, 12 of id and the NUL make 26.
    EXPECT_EQ(ofStartupRemoveMessage("desk-1_TIME5"), std::string("remove: ID=\"desk-1_TIME5\"\0", 26));
    EXPECT_EQ(ofStartupRemoveMessage("a \"b\" \\c"), std::string("remove: ID=\"a \\\"b\\\" \\\\c\"\0", 25));
}

TEST(StartupMessage, PiecesOfTwentyBytesTheLastFilledWithNul) {
    const std::string message = ofStartupRemoveMessage("0123456789abcdefghijklmnop");
    // 14 bytes around a 26-byte id: exactly two full pieces, so the added "x" opens a third with
    // 19 bytes to fill.
    ASSERT_EQ(message.size(), 40U);
    const auto pieces = ofStartupMessagePieces(message + "x");
    ASSERT_EQ(pieces.size(), 3U);
    std::string joined;
    for (const auto& piece : pieces) {
        joined.append(piece.data(), piece.size());
    }
    EXPECT_EQ(joined, message + "x" + std::string(19, '\0'));
    EXPECT_EQ(ofStartupMessagePieces(message).size(), 2U) << "no empty piece after a full one";
}
}  // namespace
