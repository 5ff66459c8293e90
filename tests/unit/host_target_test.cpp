// Where the commands go: the host target follows its name on the test's
// clock and name server (ScriptedNames), with no socket; the resolver under
// it keeps its lookups and threads bounded (a name server of the test's
// that answers each lookup when the test lets it).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostTarget.h"
#include "hostMistakes.h"
#include "ip/HostNameResolver.h"
#include "ip/LookupThread.h"
#include "support/capture.h"
#include "support/scriptedNames.h"

using std::chrono::milliseconds;
using Addresses = ofxOsc::HostAddresses;
using Change = HostTarget::Change;

namespace {
constexpr std::uint32_t first = 0xc6120002;   // 198.18.0.2
constexpr std::uint32_t second = 0xc6120003;  // 198.18.0.3
constexpr std::uint32_t third = 0xc6120004;   // 198.18.0.4
const char* const name = "recorder.test";

std::string notice(const std::string& operation, const std::string& text) {
    return "[notice ] ofxOscSender: " + operation + "(): host \"recorder.test\" " + text + "\n";
}

// A press to the name, and the lookup it starts after the send, taken in
// by the tick after its answer woke the loop.
Change pressAndTakeItsLookup(HostTarget& target, ScriptedNames& names) {
    EXPECT_EQ(target.beforePress(), Change::none);
    EXPECT_TRUE(target.afterPress());
    names.advance(HostTarget::followUpLookupDelay);
    EXPECT_EQ(target.nextDue(), ScriptedNames::now());
    const int wakes = names.wakes();
    target.tick(ScriptedNames::now());
    EXPECT_EQ(target.nextDue(), HostTarget::Clock::time_point::max());
    EXPECT_TRUE(names.waitForWakes(wakes + 1));
    return target.tick(ScriptedNames::now());
}
}  // namespace

TEST(HostTarget, ANameWhoseAnswerRotatesKeepsItsCommandsOnOneAddress) {
    // A round-robin name server: each answer has the other address first.
    ScriptedNames names;
    names.answerInTurn({Addresses{first, second}, Addresses{second, first}});
    HostTarget target(names.services(milliseconds(5000)));
    const StreamCapture capture;
    target.setup(name);
    EXPECT_EQ(target.address(), first);
    for (int press = 0; press < 6; ++press) {
        SCOPED_TRACE(press);
        EXPECT_EQ(pressAndTakeItsLookup(target, names), Change::confirmed);
        EXPECT_EQ(target.address(), first);
    }
    EXPECT_EQ(names.namesAsked().size(), 7u);
    // Said once: how many, and which one.
    EXPECT_EQ(capture.standardOutput(),
              notice("setup",
                     "has 2 addresses; the commands go to 198.18.0.2 only, for as long as the name has it"));
}

TEST(HostTarget, TheAddressMovesOnlyWhenTheNameNoLongerHasIt) {
    ScriptedNames names;
    names.answerAtOnce(first);
    HostTarget target(names.services(milliseconds(5000)));
    const StreamCapture capture;
    target.setup(name);
    const struct {
        Addresses answer;
        Change change;
        std::uint32_t address;
        std::string said;
    } steps[] = {
        {{first}, Change::confirmed, first, ""},
        // A second recorder joins the name: the first keeps the commands; said once.
        {{second, first},
         Change::confirmed,
         first,
         notice("tick",
                "has 2 addresses; the commands go to 198.18.0.2 only, for as long as the name has it")},
        {{first, second}, Change::confirmed, first, ""},
        // The first leaves it: one "is now" line, and the count is not said again.
        {{third, second}, Change::moved, third, notice("tick", "is now 198.18.0.4")},
        {{second, third}, Change::confirmed, third, ""},
        // 0.0.0.0 is no recorder's address.
        {{0, second}, Change::moved, second, notice("tick", "is now 198.18.0.3")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(ofxOsc::toDottedString(step.answer.front()));
        names.answerInTurn({step.answer});
        const std::size_t before = capture.standardOutput().size();
        EXPECT_EQ(pressAndTakeItsLookup(target, names), step.change);
        EXPECT_EQ(target.address(), step.address);
        EXPECT_EQ(target.state(), HostTarget::State::found);
        EXPECT_EQ(capture.standardOutput().substr(before), step.said);
    }
}

TEST(HostTarget, ANameFoundLateWithSeveralAddressesSaysSoWithItsNewAddress) {
    ScriptedNames names;
    names.beSilent();
    HostTarget target(names.services(milliseconds(0), milliseconds(5000)));
    const StreamCapture capture;
    target.setup(name);
    EXPECT_EQ(target.state(), HostTarget::State::lookingUp);
    // The name server is back: the press's own lookup answers at once.
    names.answerInTurn({Addresses{second, first}});
    EXPECT_EQ(target.beforePress(), Change::moved);
    EXPECT_EQ(target.address(), second);
    EXPECT_NE(
        capture.standardOutput().find(
            notice("sendMessage", "is now 198.18.0.3") +
            notice("sendMessage",
                   "has 2 addresses; the commands go to 198.18.0.3 only, for as long as the name has it")),
        std::string::npos)
        << capture.standardOutput();
}

TEST(HostTarget, ALiteralIsReadANameLookedUpAndATextTooLongForANameNeither) {
    const struct {
        std::string host;
        HostTarget::State state;
        std::uint32_t address;
        std::size_t asked;
    } cases[] = {
        {"127.0.0.1", HostTarget::State::found, 0x7f000001, 0},
        {"127.1", HostTarget::State::found, 0x7f000001, 0},
        {"", HostTarget::State::notFound, 0, 0},
        {std::string(ofxOsc::maxHostNameLength + 1, 'a'), HostTarget::State::notFound, 0, 0},
        {name, HostTarget::State::found, first, 1},
        {"127.0.0.1.", HostTarget::State::found, first, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        ScriptedNames names;
        names.answerAtOnce(first);
        HostTarget target(names.services(milliseconds(5000)));
        const StreamCapture capture;
        target.setup(c.host);
        EXPECT_EQ(target.state(), c.state);
        EXPECT_EQ(target.address(), c.address);
        EXPECT_EQ(names.namesAsked().size(), c.asked);
        // Only a name is followed after a press.
        EXPECT_EQ(target.beforePress(), Change::none);
        EXPECT_EQ(target.afterPress(), c.asked > 0);
    }
}

TEST(HostTarget, TheLookupAfterAPressIsMadeOnceItsDelayIsOverAndOnlyOnceForABurst) {
    ScriptedNames names;
    names.answerAtOnce(first);
    HostTarget target(names.services(milliseconds(5000)));
    target.setup(name);
    EXPECT_EQ(target.nextDue(), HostTarget::Clock::time_point::max());
    EXPECT_TRUE(target.afterPress());
    const HostTarget::Clock::time_point due = ScriptedNames::now() + HostTarget::followUpLookupDelay;
    EXPECT_EQ(target.nextDue(), due);
    names.advance(milliseconds(1));
    EXPECT_FALSE(target.afterPress());  // the one due stands for this press too
    EXPECT_EQ(target.nextDue(), due);
    target.tick(ScriptedNames::now());
    EXPECT_EQ(target.nextDue(), due);  // not yet
    names.advance(HostTarget::followUpLookupDelay);
    target.tick(ScriptedNames::now());
    ASSERT_TRUE(names.waitForWakes(2));  // set-up's lookup and this one
    EXPECT_EQ(names.namesAsked().size(), 2u);
    EXPECT_EQ(target.nextDue(), HostTarget::Clock::time_point::max());
}

TEST(HostTarget, WithinTheCoverOfAPressThatWaitedInVainAPressWaitsATenth) {
    // The name server is silent; the cover is measured on the test's
    // clock, the waits themselves are real (they end early only with an answer).
    ScriptedNames names;
    names.beSilent();
    const milliseconds wait(300);
    HostTarget target(names.services(milliseconds(0), wait));
    const StreamCapture capture;
    target.setup(name);
    const auto realWaitOfAPress = [&target] {
        const auto start = std::chrono::steady_clock::now();
        target.beforePress();
        return std::chrono::steady_clock::now() - start;
    };
    EXPECT_GE(realWaitOfAPress(), wait);  // the first waits in full
    names.advance(HostTarget::pressLookupCover - milliseconds(1));
    EXPECT_LT(realWaitOfAPress(), wait / 2);  // in the cover: a tenth
    names.advance(HostTarget::pressLookupCover);
    EXPECT_GE(realWaitOfAPress(), wait);  // the cover over (it began at the last vain wait)
    EXPECT_EQ(names.namesAsked().size(), 4u);
}

// The resolver's bounds, with lookups that each wait until the test answers
// that one: the answer is the lookup's number, counted from 1.
namespace {
class GatedNames {
public:
    GatedNames() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().entered = 0;
        state().wakes = 0;
        state().answered.clear();
        state().all = false;
    }
    ~GatedNames() {
        answerAll();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ofxOsc::LookupThread::running() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    GatedNames(const GatedNames&) = delete;
    GatedNames& operator=(const GatedNames&) = delete;

    ofxOsc::HostNameResolver resolver() const { return {name, resolve, wake}; }

    void answer(int lookup) {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().answered.insert(lookup);
        state().changed.notify_all();
    }
    void answerAll() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().all = true;
        state().changed.notify_all();
    }
    // Waits (a bounded real time) until that many lookups have asked, or
    // that many threads run.
    static bool waitForAsked(int count) {
        std::unique_lock<std::mutex> lock(state().mutex);
        return state().changed.wait_for(lock, std::chrono::seconds(5),
                                        [count] { return state().entered >= count; });
    }
    static bool waitForRunning(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ofxOsc::LookupThread::running() != count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(1));
        }
        return ofxOsc::LookupThread::running() == count;
    }
    static int wakes() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        return state().wakes;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        int wakes = 0;
        std::set<int> answered;
        bool all = false;
    };
    static State& state() {
        static State shared;
        return shared;
    }
    static bool resolve(const std::string&, Addresses& addresses) {
        std::unique_lock<std::mutex> lock(state().mutex);
        const int lookup = ++state().entered;
        state().changed.notify_all();
        state().changed.wait(lock, [lookup] { return state().all || state().answered.count(lookup) > 0; });
        addresses = {static_cast<std::uint32_t>(lookup)};
        return true;
    }
    static void wake() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        ++state().wakes;
    }
};

std::optional<std::uint32_t> takenAddress(ofxOsc::HostNameResolver& resolver) {
    const std::optional<ofxOsc::HostNameResolver::Answer> answer = resolver.takeAnswer();
    return answer ? std::optional<std::uint32_t>(answer->addresses.at(0)) : std::nullopt;
}
}  // namespace

TEST(HostNameResolver, PastItsBoundTheOldestWaitingLookupIsAbandonedAndWakesNoOne) {
    GatedNames names;
    ofxOsc::HostNameResolver resolver = names.resolver();
    constexpr int kept = static_cast<int>(ofxOsc::HostNameResolver::maxPendingLookups);
    for (int lookup = 1; lookup <= kept + 1; ++lookup) {
        resolver.lookUp();
        ASSERT_TRUE(GatedNames::waitForAsked(lookup));  // (so that each has its number)
    }
    // The first, abandoned, answers: its thread ends, telling no one.
    names.answer(1);
    ASSERT_TRUE(GatedNames::waitForRunning(kept));
    EXPECT_EQ(GatedNames::wakes(), 0);
    EXPECT_EQ(takenAddress(resolver), std::nullopt);
    EXPECT_TRUE(resolver.isPending());
    // The oldest one kept answers, and is heard.
    names.answer(2);
    ASSERT_TRUE(GatedNames::waitForRunning(kept - 1));
    EXPECT_EQ(GatedNames::wakes(), 1);
    EXPECT_EQ(takenAddress(resolver), 2u);
}

TEST(HostNameResolver, AResolverGoneIsWokenByNoneOfItsLookups) {
    GatedNames names;
    {
        ofxOsc::HostNameResolver resolver = names.resolver();
        resolver.lookUp();
        ASSERT_TRUE(GatedNames::waitForAsked(1));
    }
    names.answer(1);
    ASSERT_TRUE(GatedNames::waitForRunning(0));
    EXPECT_EQ(GatedNames::wakes(), 0);
}

TEST(HostNameResolver, PastTheProcessBoundALookupIsHeldBackUntilAThreadEnds) {
    GatedNames names;
    ofxOsc::HostNameResolver resolver = names.resolver();
    constexpr int most = ofxOsc::HostNameResolver::maxRunningLookups;
    ofxOsc::HostNameResolver::LookupId newest = 0;
    for (int lookup = 1; lookup <= most + 3; ++lookup) {
        newest = resolver.lookUp();
        if (lookup <= most) {
            ASSERT_TRUE(GatedNames::waitForAsked(lookup));  // (so that each has its number)
        }
    }
    // The three past the bound wait as one, and start no thread.
    EXPECT_EQ(ofxOsc::LookupThread::running(), most);
    EXPECT_FALSE(resolver.waitFor(newest, milliseconds(0)));
    EXPECT_EQ(ofxOsc::LookupThread::running(), most);
    // One of the abandoned ones ends: the next call starts the newest.
    names.answer(1);
    ASSERT_TRUE(GatedNames::waitForRunning(most - 1));
    EXPECT_FALSE(resolver.waitFor(newest, milliseconds(0)));
    EXPECT_EQ(ofxOsc::LookupThread::running(), most);
    ASSERT_TRUE(GatedNames::waitForAsked(most + 1));
    names.answer(most + 1);
    EXPECT_TRUE(resolver.waitFor(newest, milliseconds(5000)));
    EXPECT_EQ(takenAddress(resolver), static_cast<std::uint32_t>(most + 1));
}
