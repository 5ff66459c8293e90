// The claim on a configuration, in a runtime folder of the test's own: which
// file it names, and a start that meets a first one as that one leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "instanceLock.h"
#include "support/capture.h"

namespace fs = std::filesystem;

namespace {
// Owns a fresh directory for as long as the object lives. Copying is deleted because two owners
// would both remove the same tree.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp overwrites the six X's in place, so it needs a mutable buffer, and name holds
        // the real folder once it succeeds. On failure path stays empty.
        std::string name = (fs::temp_directory_path() / "takecaller-lock-test-XXXXXX").string();
        path = ::mkdtemp(name.data()) != nullptr ? fs::path(name) : fs::path();
    }
    ~TemporaryFolder() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    fs::path path;
};

// The temporary stream closes at the end of the statement, so the text is flushed before the
// caller's next step.
void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// How many of this process's descriptors are open on path.
int descriptorsOn(const fs::path& path) {
    int count = 0;
    // Each entry is a symlink to what that descriptor has open, so two opens of one file count as
    // two. Once the file is removed, Linux appends " (deleted)" to the link's text and it no
    // longer matches.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == path) {
            ++count;
        }
    }
    return count;
}

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* saved = std::getenv("XDG_RUNTIME_DIR");
        // Copied because a later setenv may invalidate the pointer. An empty value is treated like
        // an unset one when restored.
        if (saved != nullptr) {
            savedRuntime = saved;
        }
        ::setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
        configuration = (data.path / "configuration.xml").string();
        // Must exist before the name is taken: an existing file is named by its identity, a
        // missing one by its path.
        write(configuration, "<takecaller/>\n");
        lockFile = runtime.path / instanceLockName(configuration);
    }
    void TearDown() override {
        if (savedRuntime.empty()) {
            ::unsetenv("XDG_RUNTIME_DIR");
        } else {
            ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        }
    }

    // Built before SetUp and destroyed after TearDown, so the environment never points at a folder
    // already removed.
    TemporaryFolder runtime;
    TemporaryFolder data;
    std::string savedRuntime;
    std::string configuration;
    fs::path lockFile;
};
}  // namespace

TEST(InstanceKeyTest, OneFileHasOneNameHoweverItIsReached) {
    const TemporaryFolder folder;
    const fs::path file = folder.path / "configuration.xml";
    const fs::path other = folder.path / "other.xml";
    write(file, "<takecaller/>\n");
    write(other, "<takecaller/>\n");
    fs::create_symlink(file, folder.path / "linked.xml");
    fs::create_hard_link(file, folder.path / "hard.xml");

    const std::string name = instanceLockName(file.string());
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    EXPECT_EQ(name.rfind(TAKECALLER_NAME "-", 0), 0U) << name;
    EXPECT_EQ(instanceLockName((folder.path / "linked.xml").string()), name);
    // A hard link shares no path with the original, so only the file's identity can give the same
    // name.
    EXPECT_EQ(instanceLockName((folder.path / "hard.xml").string()), name);
    EXPECT_EQ(instanceLockName((folder.path / "." / "configuration.xml").string()), name);
    EXPECT_NE(instanceLockName(other.string()), name) << "the same text, another file";
}

TEST(InstanceKeyTest, WithoutAFileThePathNamesIt) {
    const TemporaryFolder folder;
    const std::string missing = (folder.path / "configuration.xml").string();
    EXPECT_EQ(instanceLockName(missing), TAKECALLER_NAME "-" + instanceKey(std::nullopt, missing) + ".lock");
    EXPECT_NE(instanceLockName(missing), instanceLockName((folder.path / "other.xml").string()));
    // The same in every build and run (64-bit FNV-1a of the marked text,
    // worked out apart from the code): a later start meets an earlier one.
    EXPECT_EQ(instanceKey(std::nullopt, "/run/takecaller/configuration.xml"), "a97079de64eb30e3");
    EXPECT_EQ(instanceKey(FileIdentity{1, 2}, "ignored"), "b163a95c6bbb1b8e");
    // The path's text and a file's identity are never taken for each other.
    EXPECT_NE(instanceKey(std::nullopt, "file 1 2"), instanceKey(FileIdentity{1, 2}, "file 1 2"));
    // With an identity given, the path has no part in the key.
    EXPECT_EQ(instanceKey(FileIdentity{1, 2}, "a"), instanceKey(FileIdentity{1, 2}, "b"));
}

TEST_F(InstanceLockTest, ASecondClaimFindsTheFirstAndAnExitRemovesTheFile) {
    // Held by pointer so that the test can end the first claim midway.
    auto first = std::make_unique<InstanceLock>();
    ASSERT_TRUE(first->claim(configuration, std::chrono::milliseconds(0)));
    first->publishWindow(4242, ":7");
    {
        InstanceLock second;
        EXPECT_FALSE(second.claim(configuration, std::chrono::milliseconds(0)));
        // Both claims live in this process, so the holder's pid is the test's own.
        EXPECT_EQ(second.running().pid, ::getpid());
        EXPECT_EQ(second.running().window, 4242U);
        EXPECT_EQ(second.running().display, ":7");
    }
    EXPECT_TRUE(fs::exists(lockFile)) << "a refused start leaves the file alone";
    first.reset();
    // symlink_status does not follow links, so even a dangling link left here would fail the
    // check.
    EXPECT_FALSE(fs::exists(fs::symlink_status(lockFile))) << "removed at exit";
    InstanceLock after;
    EXPECT_TRUE(after.claim(configuration, std::chrono::milliseconds(0)));
}

TEST_F(InstanceLockTest, AStartWaitingAsTheFirstLeavesHoldsTheFileThePathNames) {
    auto first = std::make_unique<InstanceLock>();
    ASSERT_TRUE(first->claim(configuration, std::chrono::milliseconds(0)));
    // The second start has the first one's file open, and waits for its
    // window; the first one leaves, removing its file.
    InstanceLock second;
    // A deferred task would not start until get(), and the loop below would wait in vain. Declared
    // after second, the future joins its thread before second is destroyed.
    auto claimed =
        std::async(std::launch::async, [&] { return second.claim(configuration, std::chrono::seconds(30)); });
    for (int waited = 0; descriptorsOn(lockFile) < 2 && waited < 10000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(descriptorsOn(lockFile), 2) << "the second start opened the first one's file";
    // Released only once both descriptors are open. Any earlier, the second start could simply
    // create a new file and the handover would go untested.
    first.reset();
    // Shorter than the claim's thirty seconds, so that success comes from the first one leaving.
    ASSERT_EQ(claimed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(claimed.get()) << "the second start is the first now";
    InstanceLock third;
    // Had the second start kept a lock on the removed file, this claim would create a new one and
    // succeed.
    EXPECT_FALSE(third.claim(configuration, std::chrono::milliseconds(0)))
        << "the file the path names is the second start's";
    EXPECT_EQ(third.running().pid, ::getpid());
}

TEST_F(InstanceLockTest, WithNoLockAtAllTheStartGoesOnAndSaysSo) {
    // A directory under the lock's name cannot be opened as a lock file, even by root.
    fs::create_directory(lockFile);
    const StreamCapture capture;
    InstanceLock lock;
    // True here means that the start may go on, not that a lock is held.
    EXPECT_TRUE(lock.claim(configuration, std::chrono::milliseconds(0)));
    EXPECT_EQ(capture.standardOutput(),
              "[warning] " TAKECALLER_NAME ": no lock for " + configuration + " (\"" + lockFile.string() +
                  "\" is not a regular file): one remote per configuration is off for this start, and a "
                  "second start with it opens a second window\n");
    EXPECT_TRUE(fs::is_directory(lockFile));
}
