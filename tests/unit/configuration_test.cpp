// The configuration step against real files in a data folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "configuration.h"
#include "ofDataPath.h"
#include "support/capture.h"

namespace fs = std::filesystem;

namespace {

const std::string loaded = "config configuration.xml loaded\n";
const std::string notLoaded = "config configuration.xml NOT loaded\n";
const std::string noRoot = "[ error ] ofxXmlSettings: pushTag(): tag \"takecaller\" not found\n";

struct Outcome {
    std::string host;
    int port;
    std::string standardOutput;
    std::string standardError;
};

class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataFolder =
            fs::temp_directory_path() /
            ("takecaller-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataFolder);
        fs::create_directories(dataFolder);
        previousRoot = ofGetDataPathRoot();
        ofSetDataPathRoot(dataFolder);
    }
    void TearDown() override {
        ofSetDataPathRoot(previousRoot);
        fs::remove_all(dataFolder);
    }

    fs::path configurationFile() const { return dataFolder / "configuration.xml"; }

    void writeConfiguration(const std::string& text) const {
        std::ofstream(configurationFile(), std::ios::binary) << text;
    }

    // Runs the step as the application does: the host starts empty.
    static Outcome readNow() {
        Outcome outcome{"", 0, "", ""};
        const StreamCapture capture;
        readConfiguration(outcome.host, outcome.port);
        outcome.standardOutput = capture.standardOutput();
        outcome.standardError = capture.standardError();
        return outcome;
    }

    fs::path dataFolder;
    fs::path previousRoot;
};

void expectOutcome(const Outcome& actual, const Outcome& expected) {
    EXPECT_EQ(actual.host, expected.host);
    EXPECT_EQ(actual.port, expected.port);
    EXPECT_EQ(actual.standardOutput, expected.standardOutput);
    EXPECT_EQ(actual.standardError, expected.standardError);
}

}  // namespace

TEST_F(ConfigurationTest, FixtureFilesGiveTheirOutcomes) {
    struct Case {
        const char* fixture;
        Outcome expected;
    };
    const Case cases[] = {
        {"complete.xml", {"127.0.0.1", 9000, "", loaded}},
        {"bom_crlf_comments.xml", {"studio-a", 9001, "", loaded}},
        {"cr_line_ends.xml", {"mac-host", 9002, "", loaded}},
        {"empty.xml", {"", -1, notLoaded, ""}},
        {"whitespace_only.xml", {"", -1, notLoaded, ""}},
        {"not_well_formed.xml", {"", -1, notLoaded, ""}},
        {"empty_root.xml", {"localhost", 23000, "", loaded}},
        {"declaration_only.xml", {"localhost", 23000, "", noRoot + loaded}},
        {"comment_only.xml", {"localhost", 23000, "", noRoot + loaded}},
        {"other_root.xml", {"localhost", 23000, "", noRoot + loaded}},
        {"top_level_settings.xml", {"top-host", 9003, "", noRoot + loaded}},
        {"other_case.xml", {"localhost", 23000, "", loaded}},
        {"two_each.xml", {"first", 1, "", loaded}},
        {"two_roots.xml", {"h1", 23000, "", loaded}},
        {"nested_deeper.xml", {"localhost", 23000, "", loaded}},
        {"empty_values.xml", {"", 23000, "", loaded}},
        {"no_value_attributes.xml", {"localhost", 23000, "", loaded}},
        {"port_minus_one.xml", {"localhost", -1, notLoaded, loaded}},
        {"port_zero.xml", {"localhost", 0, "", loaded}},
        {"entities.xml", {"\"a&b\"", 23000, "", loaded}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        fs::copy_file(fs::path(FIXTURE_DIR) / c.fixture, configurationFile(),
                      fs::copy_options::overwrite_existing);
        expectOutcome(readNow(), c.expected);
    }
}

TEST_F(ConfigurationTest, PortValuesAreScannedAsDecimalPrefixes) {
    struct Case {
        const char* value;
        int port;
    };
    const Case cases[] = {
        {"9000", 9000},
        {"  \t9000", 9000},
        {"+9000", 9000},
        {"9000abc", 9000},
        {"90.5", 90},
        {"0x2328", 0},
        {"letters", 23000},
        {"-", 23000},
        {"- 5", 23000},
        {"70000", 70000},
        {"-2", -2},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeConfiguration(std::string("<takecaller><port value=\"") + c.value + "\"/></takecaller>");
        expectOutcome(readNow(), {"localhost", c.port, "", loaded});
    }
}

TEST_F(ConfigurationTest, UnreadableFilesCountAsNotLoaded) {
    const Outcome expected{"", -1, notLoaded, ""};
    {
        SCOPED_TRACE("no file");
        expectOutcome(readNow(), expected);
    }
    {
        SCOPED_TRACE("a directory by that name");
        fs::create_directory(configurationFile());
        expectOutcome(readNow(), expected);
        fs::remove(configurationFile());
    }
    {
        SCOPED_TRACE("a FIFO by that name (opening it would wait for a writer)");
        ASSERT_EQ(::mkfifo(configurationFile().c_str(), 0600), 0);
        expectOutcome(readNow(), expected);
        fs::remove(configurationFile());
    }
    {
        SCOPED_TRACE("a dangling symbolic link");
        fs::create_symlink(dataFolder / "nowhere.xml", configurationFile());
        expectOutcome(readNow(), expected);
    }
}

TEST_F(ConfigurationTest, FilesBeyondTheParserBoundsAreRefusedUnparsed) {
    auto nested = [](int levels) {
        std::string text = "<takecaller>";
        for (int i = 1; i < levels; ++i) {
            text += "<a>";
        }
        for (int i = 1; i < levels; ++i) {
            text += "</a>";
        }
        return text + "<port value=\"9\"/></takecaller>";
    };
    auto flat = [](int elements) {
        std::string text = "<takecaller><port value=\"9\"/>";
        for (int i = 2; i < elements; ++i) {
            text += "<a/>";
        }
        return text + "</takecaller>";
    };
    const std::string tooDeep =
        "[ error ] ofxXmlSettings: loadFile(): \"configuration.xml\" is nested deeper than 1000 levels\n";
    const std::string tooMany =
        "[ error ] ofxXmlSettings: loadFile(): \"configuration.xml\" has more than 10000 elements\n";
    const struct {
        const char* what;
        std::string text;
        Outcome expected;
    } cases[] = {
        {"1000 levels", nested(1000), {"localhost", 9, "", loaded}},
        {"1001 levels", nested(1001), {"", -1, notLoaded, tooDeep}},
        {"50,000 levels (overflows the parser's stack)", nested(50000), {"", -1, notLoaded, tooDeep}},
        {"10,000 elements", flat(10000), {"localhost", 9, "", loaded}},
        {"10,001 elements", flat(10001), {"", -1, notLoaded, tooMany}},
        {"10,001 element starts inside a comment",
         "<takecaller><!--" + nested(10001) + "--></takecaller>",
         {"", -1, notLoaded, tooMany}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfiguration(c.text);
        expectOutcome(readNow(), c.expected);
    }
}

TEST_F(ConfigurationTest, HostIsTakenAsTextUntrimmed) {
    writeConfiguration("<takecaller><ip value=\" studio b \"/></takecaller>");
    expectOutcome(readNow(), {" studio b ", 23000, "", loaded});
}
