// The configuration step against real files in a data folder of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "configuration.h"
#include "ofDataPath.h"
#include "ofxXmlSettings.h"
#include "support/capture.h"

namespace fs = std::filesystem;

// The moment between a look at a name and the open of it, made certain: once
// armed, the first stat, lstat or open of the watched path is followed at once
// by another file taking the path's place. (These definitions stand in for
// the C library's, for the whole test program; unarmed, they only pass on.)
namespace swapAfterFirstLook {
// Set last by arm() and cleared by the thread that makes the swap, so one arm() gives at most one
// swap even when several threads look at files.
std::atomic<bool> armed{false};
// Compared as text with the path handed to the call, so another spelling of the same file, such as
// a relative one, does not set off the swap.
std::string watched;
std::string replacement;

// The two paths are plain strings, so they are written before the atomic flag: a thread that sees
// armed as true also sees both of them complete. Changing them while armed would race with
// looked().
void arm(const fs::path& path, const fs::path& by) {
    watched = path.string();
    replacement = by.string();
    armed = true;
}

// Called after the real function has returned, so the caller holds the old file's status or
// descriptor while the name already leads to the replacement. The exchange comes last in the
// condition because a look at some other path must leave the swap armed.
void looked(const char* path) {
    if (armed.load() && path != nullptr && watched == path && armed.exchange(false)) {
        std::rename(replacement.c_str(), watched.c_str());
    }
}

template <typename Function>
Function real(const char* name) {
    // RTLD_NEXT searches the libraries after this program, which finds the C library's function.
    // Calling it by its plain name would come back to the definition here and recurse without end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
}  // namespace swapAfterFirstLook

extern "C" int stat(const char* path, struct stat* status) noexcept {
    // Looked up on the first call and kept; the language makes this initialisation happen once
    // even if two threads arrive together.
    static const auto next = swapAfterFirstLook::real<int (*)(const char*, struct stat*)>("stat");
    const int result = next(path, status);
    swapAfterFirstLook::looked(path);
    return result;
}

extern "C" int lstat(const char* path, struct stat* status) noexcept {
    static const auto next = swapAfterFirstLook::real<int (*)(const char*, struct stat*)>("lstat");
    const int result = next(path, status);
    swapAfterFirstLook::looked(path);
    return result;
}

// (Under its own name in C++: the fortified headers define an inline open.)
extern "C" int interposedOpen(const char* path, int flags, ...) __asm__("open");
extern "C" int interposedOpen(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): started above; lost on an asm-named function
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    static const auto next = swapAfterFirstLook::real<int (*)(const char*, int, ...)>("open");
    // The mode is passed on in every case, as 0 where none was taken from the caller; the real
    // open disregards it when it creates no file.
    const int result = next(path, flags, mode);
    swapAfterFirstLook::looked(path);
    return result;
}

namespace {

// All that this process has read through the system so far (its rchar).
std::uintmax_t bytesReadSoFar() {
    // The file holds pairs of a label and a number, such as "rchar: 4096", so reading a word and
    // then a number takes one line per turn.
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uintmax_t value = 0;
    while (io >> field >> value) {
        if (field == "rchar:") {
            return value;
        }
    }
    // Marks the test as failed without ending it; the 0 returned merely lets the caller's
    // subtraction go on.
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// Whole lines with their line ends, because the captured streams are compared exactly. This one is
// expected on standard error and the NOT loaded one on standard output.
const std::string loaded = "config configuration.xml loaded\n";
const std::string notLoaded = "config configuration.xml NOT loaded\n";
// Expected ahead of the loaded line: a file without the root element still counts as loaded, and
// its settings are then taken from the top level, as top_level_settings.xml shows with top-host
// and 9003.
const std::string noRoot = "[ error ] ofxXmlSettings: pushTag(): tag \"takecaller\" not found\n";

// The tables fill this by position, so the order of the members matters. loaded stays last with a
// default, which lets the expected rows give four values and leave it out.
struct Outcome {
    std::string host;
    int port;
    std::string standardOutput;
    std::string standardError;
    bool loaded = false;  // read, not expected: the expected lines say it
};

class ConfigurationTest : public ::testing::Test {
protected:
    // The folder carries the running test's name, so the tests of this fixture do not meet in one.
    // It is emptied first in case an earlier run ended before its TearDown, and the old root is
    // saved before being replaced.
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
        // The data path root is global to the process, so it is put back before the folder it
        // points to disappears.
        ofSetDataPathRoot(previousRoot);
        fs::remove_all(dataFolder);
    }

    fs::path configurationFile() const { return dataFolder / "configuration.xml"; }

    void writeConfiguration(const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before any read. Binary mode keeps line ends, marks and NUL bytes as given, and earlier
        // content is cut off.
        std::ofstream(configurationFile(), std::ios::binary) << text;
    }

    // Static, so that a thread's function can call it without the fixture object. The capture
    // begins before the configuration is read and its texts are copied while it still exists; both
    // lines belong inside its lifetime.
    static Outcome readNow() {
        Outcome outcome{"", 0, "", ""};
        const StreamCapture capture;
        const Configuration configuration = readConfiguration();
        outcome.host = configuration.host;
        outcome.port = configuration.port;
        outcome.standardOutput = capture.standardOutput();
        outcome.standardError = capture.standardError();
        outcome.loaded = configuration.loaded;
        return outcome;
    }

    // The same on a thread whose stack is only this large, as under "ulimit -s".
    static Outcome readOnStackOf(std::size_t bytes) {
        Outcome outcome{"", 0, "", ""};
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, bytes);
        pthread_t thread;
        // Captures nothing, which is what lets it convert to the plain function pointer that
        // pthread_create takes. The place for the result travels through the void pointer instead.
        const auto read = [](void* result) -> void* {
            *static_cast<Outcome*>(result) = readNow();
            return nullptr;
        };
        EXPECT_EQ(pthread_create(&thread, &attributes, read, &outcome), 0);
        // The thread writes into this function's local outcome, so it must have ended before the
        // value is read or returned.
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);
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
    // The file was read exactly when the loaded line says so, whatever the port.
    const bool saysLoaded = expected.standardError.size() >= loaded.size() &&
                            expected.standardError.compare(expected.standardError.size() - loaded.size(),
                                                           loaded.size(), loaded) == 0;
    // Checks that the expected standard error ends with the loaded line, so noRoot + loaded counts
    // as loaded too. With port_minus_one.xml the NOT loaded line is on standard output, yet the
    // file was read and this expects true.
    EXPECT_EQ(actual.loaded, saysLoaded);
}

}  // namespace

TEST_F(ConfigurationTest, FixtureFilesGiveTheirOutcomes) {
    struct Case {
        const char* fixture;
        Outcome expected;
    };
    // Defaults (localhost, 23000) appear where a file loads without a setting; an empty host with
    // port -1 appears where it does not load. port_minus_one.xml gives both lines, because its own
    // port equals the value that stands for failure.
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
        // Found by the fuzzer: TinyXML reads on past the NUL that ends the text
        // here, into the rest of its buffer (the sanitizer build watches that
        // it stays there), and takes the declaration as complete.
        {"nul_in_declaration.xml", {"localhost", 23000, "", noRoot + loaded}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The reader looks for one fixed name, so each fixture is copied over the previous one
        // under that name.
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
    // Scanning stops at the first character that does not fit: "90.5" gives 90 and "0x2328" gives
    // 0. Without a digit to scan, as in "- 5", the default 23000 stays. Values outside the int
    // range end at its nearest limit, written as -2147483647 - 1 because 2147483648 is no int.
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
        // Standard output is expected empty for "-2" as well: a negative port other than -1 does
        // not bring the NOT loaded line.
        expectOutcome(readNow(), {"localhost", c.port, "", loaded});
    }
}

TEST_F(ConfigurationTest, UnreadableFilesCountAsNotLoaded) {
    // No reason is expected on standard error in these cases, unlike the refusals for size, depth
    // or encoding.
    const Outcome expected{"", -1, notLoaded, ""};
    {
        SCOPED_TRACE("no file");
        expectOutcome(readNow(), expected);
    }
    {
        SCOPED_TRACE("a directory by that name");
        fs::create_directory(configurationFile());
        expectOutcome(readNow(), expected);
        // Frees the name for the next case, since mkfifo fails on a name that exists.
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

TEST_F(ConfigurationTest, AFifoSwappedInAfterTheFirstLookAtTheNameCannotHoldTheStart) {
    // A valid file with a port unlike the default, so that the result tells whether this file or
    // the FIFO was read.
    writeConfiguration("<takecaller><ip value=\"127.0.0.1\"/><port value=\"9\"/></takecaller>");
    const fs::path fifo = dataFolder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    swapAfterFirstLook::arm(configurationFile(), fifo);
    // Runs on a thread of its own so that the wait below can be limited; a read stuck on the FIFO
    // in the test's thread would hang the whole program.
    auto outcome = std::async(std::launch::async, [] { return readNow(); });
    const bool returned = outcome.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Disarmed before the open below, which goes through the same hook and could otherwise make
    // the swap itself.
    swapAfterFirstLook::armed = false;
    if (!returned) {
        // Let the open that waits for a writer go, so that the test can end.
        ::close(::open(configurationFile().c_str(), O_WRONLY | O_NONBLOCK));
    }
    // Fetched before the assertion, which may leave the test: by now the reader has returned or
    // been let go, so this does not wait for ever.
    const Outcome result = outcome.get();
    ASSERT_TRUE(returned) << "the start waited on the FIFO swapped in";
    // The swap renames the FIFO onto the configuration's name, so its old name is gone exactly
    // when the hook has fired.
    EXPECT_FALSE(fs::exists(fifo)) << "the name was never looked at";
    // What was checked is what was read: the file as it was opened.
    expectOutcome(result, {"127.0.0.1", 9, "", loaded});
}

namespace {
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A configuration with port 9 and `brackets` '<' in all, made of empty elements.
std::string withBrackets(int brackets) {
    // Three brackets are spent on the root's start, the port and the root's end, so 1000 in all
    // means 997 empty elements. Fewer than 3 cannot be had.
    return "<takecaller><port value=\"9\"/>" + repeated("<a/>", brackets - 3) + "</takecaller>";
}

// A configuration with port 9 and `signs` '=' in all, as attributes of the root.
std::string withEqualsSigns(int signs) {
    std::string attributes;
    // Starts at 1 because the port's own attribute supplies one sign: for 1000 it adds a1 to a999.
    // The numbers keep the attribute names distinct.
    for (int i = 1; i < signs; ++i) {
        attributes += " a" + std::to_string(i) + "=\"\"";
    }
    return "<takecaller" + attributes + "><port value=\"9\"/></takecaller>";
}

std::string refused(const std::string& reason) {
    return "[ error ] ofxXmlSettings: loadFile(): \"configuration.xml\" " + reason + "\n";
}
}  // namespace

TEST_F(ConfigurationTest, FilesBeyondTheByteBoundsAreRefusedUnparsed) {
    const std::string brackets = refused("has more than 1000 '<' characters");
    const std::string signs = refused("has more than 1000 '=' characters");
    // Pairs on either side of each bound show that exactly 1000 still passes. The comment-like
    // text has three '<' in each of its 9990 pieces, far past the bound however the markup is
    // understood. The last row is over 10 million bytes with five '<', so length alone does not
    // refuse it.
    const struct {
        const char* what;
        std::string text;
        Outcome expected;
    } cases[] = {
        {"1000 '<'", withBrackets(1000), {"localhost", 9, "", loaded}},
        {"1001 '<'", withBrackets(1001), {"", -1, notLoaded, brackets}},
        {"50,000 levels (overflows the parser's stack)",
         "<takecaller>" + repeated("<a>", 50000) + repeated("</a>", 50000) + "</takecaller>",
         {"", -1, notLoaded, brackets}},
        // Markup that a reader of markup and TinyXML would tell apart differently.
        {"levels behind comment-like text",
         "<takecaller>" + repeated("<a><!--></a>-->", 9990),
         {"", -1, notLoaded, brackets}},
        {"levels behind declaration-like text",
         "<takecaller>" + repeated("<a><?xml version=\"x></a>\"?>", 9990),
         {"", -1, notLoaded, brackets}},
        {"1000 '='", withEqualsSigns(1000), {"localhost", 9, "", loaded}},
        {"1001 '='", withEqualsSigns(1001), {"", -1, notLoaded, signs}},
        {"100,000 attributes", withEqualsSigns(100000), {"", -1, notLoaded, signs}},
        {"10 MB of comment text around a configuration",
         "<!-- " + repeated("lorem ipsum dolor sit amet ", 388000) +
             " --><takecaller><ip value=\"127.0.0.1\"/><port value=\"9\"/></takecaller>",
         {"127.0.0.1", 9, "", loaded}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfiguration(c.text);
        expectOutcome(readNow(), c.expected);
    }
}

TEST_F(ConfigurationTest, FilesNestedDeeperThan32LevelsAreRefusedAndAnyWithinTheBoundsParsesOnA72KiBStack) {
    const std::string tooDeep = refused("nests elements deeper than 32 levels");
    const std::string settings = "<ip value=\"127.0.0.1\"/><port value=\"9\"/>";
    // The root and levels - 1 elements inside it, closed or not.
    const auto nested = [&](int levels, bool closed) {
        return "<takecaller>" + settings + repeated("<a>", levels - 1) +
               (closed ? repeated("</a>", levels - 1) + "</takecaller>" : "");
    };
    // Several rows sit right at the bracket bound so that depth is what refuses them: 998 unclosed
    // levels use 998 + 2 = 1000 '<', and the character references use 498 * 2 + 4 = 1000. The
    // unclosed 32 levels fail without a reason line, while 33 get one, closed or not.
    const struct {
        const char* what;
        std::string text;
        Outcome expected;
    } cases[] = {
        {"32 levels", nested(32, true), {"127.0.0.1", 9, "", loaded}},
        {"32 levels, unclosed", nested(32, false), {"", -1, notLoaded, ""}},
        {"33 levels", nested(33, true), {"", -1, notLoaded, tooDeep}},
        {"33 levels, unclosed", nested(33, false), {"", -1, notLoaded, tooDeep}},
        // As deep as 1000 '<' go, where TinyXML would overflow the stack.
        {"998 levels, unclosed", nested(998, false), {"", -1, notLoaded, tooDeep}},
        // TinyXML takes "&#x</a>x;" for a character reference: the "</a>"
        // inside closes nothing, and each "<a>" opens a level.
        {"levels behind character references",
         "<takecaller>" + settings + repeated("<a>&#x</a>x;", 498) + "</takecaller>",
         {"", -1, notLoaded, tooDeep}},
        {"levels behind a comment",
         "<takecaller>" + settings + "<!--" + repeated("<a>", 900) + "--></takecaller>",
         {"127.0.0.1", 9, "", loaded}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfiguration(c.text);
        // The small stack makes the depth limit count: a parse that needs more than 72 KiB would
        // crash here, though it might pass unnoticed on a usual thread.
        expectOutcome(readOnStackOf(std::size_t{72} * 1024), c.expected);
    }
}

TEST_F(ConfigurationTest, FilesLargerThan64MiBAreRefusedFromTheirSize) {
    const std::uintmax_t mebibyte = ofxXmlSettings::mebibyte;
    const struct {
        const char* what;
        std::uintmax_t size;
        Outcome expected;
    } cases[] = {
        // Zeros: read whole, but nothing TinyXML could parse.
        {"exactly 64 MiB", 64 * mebibyte, {"", -1, notLoaded, ""}},
        {"one byte more", 64 * mebibyte + 1, {"", -1, notLoaded, refused("is larger than 64 MiB")}},
        {"4 GiB, sparse", 4096 * mebibyte, {"", -1, notLoaded, refused("is larger than 64 MiB")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfiguration("");
        // Growing the emptied file fills it with zeros without writing them, so where the file
        // system supports sparse files even the 4 GiB row takes next to no disk space.
        fs::resize_file(configurationFile(), c.size);
        const std::uintmax_t before = bytesReadSoFar();
        expectOutcome(readNow(), c.expected);
        // Refused from the size the system reports, before any of it is read.
        if (c.size > 64 * mebibyte) {
            // Less than one MiB rather than nothing, because the counter covers the whole process,
            // including the reading of /proc/self/io itself.
            EXPECT_LT(bytesReadSoFar() - before, mebibyte);
        }
    }
}

TEST_F(ConfigurationTest, UtfSixteenFilesAreNamedAndNotLoaded) {
    const std::string ascii = "<takecaller><ip value=\"127.0.0.1\"/><port value=\"9\"/></takecaller>\r\n";
    std::string littleEndian = "\xFF\xFE";
    std::string bigEndian = "\xFE\xFF";
    // Widens each ASCII character to two bytes: '<' (3C) becomes 3C 00 in little endian and 00 3C
    // in big endian. The braces matter, since std::string(c, '\0') in parentheses would mean c
    // copies of NUL.
    for (const char c : ascii) {
        littleEndian += std::string{c, '\0'};
        bigEndian += std::string{'\0', c};
    }
    const std::string named =
        "[ error ] ofxXmlSettings: loadFile(): \"configuration.xml\" is UTF-16; save it as UTF-8\n";
    const struct {
        const char* what;
        std::string text;
        Outcome expected;
    } cases[] = {
        {"UTF-16 LE with its mark (Notepad's \"Unicode\")", littleEndian, {"", -1, notLoaded, named}},
        {"UTF-16 BE with its mark (\"Unicode big endian\")", bigEndian, {"", -1, notLoaded, named}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + ascii, {"127.0.0.1", 9, "", loaded}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfiguration(c.text);
        expectOutcome(readNow(), c.expected);
    }
}

TEST_F(ConfigurationTest, HostIsTakenAsTextUntrimmed) {
    // The spaces around the host must survive, whereas a port value may have leading blanks
    // skipped. With no port element the default 23000 is expected.
    writeConfiguration("<takecaller><ip value=\" studio b \"/></takecaller>");
    expectOutcome(readNow(), {" studio b ", 23000, "", loaded});
}
