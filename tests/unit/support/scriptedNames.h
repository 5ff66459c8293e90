#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ofxOscSender.h"

// A name server and a clock that the test controls, handed to a sender in
// place of the system's: lookups answer as the test says, when it says, and
// time moves only when the test moves it.
class ScriptedNames {
public:
    using Clock = ofxOscSender::Clock;
    using Addresses = ofxOsc::HostAddresses;

    // One at a time; its lookups are all answered (not found) when it goes,
    // so that no thread waits past the test.
    ScriptedNames() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().script = Script{};
    }
    ~ScriptedNames() {
        answerWaiting(std::nullopt);
        // Their threads end on their own; waited for, a bounded time, so the
        // next test counts only its own.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ofxOsc::LookupThread::running() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ScriptedNames(const ScriptedNames&) = delete;
    ScriptedNames& operator=(const ScriptedNames&) = delete;

    // The services of a sender that uses them: waits for lookups as long
    // as asked here (a real wait: it only ends early).
    ofxOscSender::Services services(
        std::chrono::milliseconds setupWait = std::chrono::milliseconds(0),
        std::chrono::milliseconds pressWait = std::chrono::milliseconds(0)) const {
        ofxOscSender::Services services;
        services.now = now;
        services.resolve = resolve;
        services.wake = wake;
        services.setupWait = setupWait;
        services.pressWait = pressWait;
        return services;
    }

    // From now on, lookups answer at once: with the address, or not found.
    void answerAtOnce(std::optional<std::uint32_t> address) {
        answerInTurn({address ? Addresses{*address} : std::optional<Addresses>()});
    }
    // From now on, lookups answer at once, each with the next of these (from
    // the first again after the last): a name server that rotates its answer.
    void answerInTurn(std::vector<std::optional<Addresses>> answers) {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().script.silent = false;
        state().script.answers = std::move(answers);
        state().script.turn = 0;
    }
    // From now on, lookups wait until answerWaiting (a silent name server).
    void beSilent() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().script.silent = true;
    }
    // The lookups waiting now get this answer (later ones are as set). Every
    // lookup thread started by then counts as waiting: it is let in first.
    void answerWaiting(std::optional<std::uint32_t> address) {
        std::unique_lock<std::mutex> lock(state().mutex);
        // (A thread that ends tells no one: looked at every millisecond.)
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (state().script.waiting < ofxOsc::LookupThread::running() &&
               std::chrono::steady_clock::now() < deadline) {
            state().entered.wait_for(lock, std::chrono::milliseconds(1));
        }
        state().script.late = address;
        ++state().script.release;
        state().released.notify_all();
    }

    void advance(std::chrono::milliseconds by) { state().script.time += by; }
    static Clock::time_point now() { return state().script.time; }

    // The names looked up so far, and how often an answer woke the main loop.
    std::vector<std::string> namesAsked() const {
        const std::lock_guard<std::mutex> lock(state().mutex);
        return state().script.asked;
    }
    int wakes() const {
        const std::lock_guard<std::mutex> lock(state().mutex);
        return state().script.wakes;
    }
    // Waits (a bounded real time) until count answers have woken the loop.
    bool waitForWakes(int count) const {
        std::unique_lock<std::mutex> lock(state().mutex);
        return state().woken.wait_for(lock, std::chrono::seconds(5),
                                      [count] { return state().script.wakes >= count; });
    }

private:
    // What the test has said, and what has happened since: set anew by each ScriptedNames.
    struct Script {
        int waiting = 0;
        bool silent = false;
        std::vector<std::optional<Addresses>> answers{std::nullopt};
        std::size_t turn = 0;
        std::optional<std::uint32_t> late;
        int release = 0;
        int wakes = 0;
        std::vector<std::string> asked;
        Clock::time_point time{std::chrono::hours(1000)};
    };
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        std::condition_variable woken;
        std::condition_variable entered;
        Script script;
    };
    static State& state() {
        static State shared;
        return shared;
    }

    static bool resolve(const std::string& name, Addresses& addresses) {
        std::unique_lock<std::mutex> lock(state().mutex);
        state().script.asked.push_back(name);
        Script& script = state().script;
        std::optional<Addresses> answer = script.answers[script.turn++ % script.answers.size()];
        if (state().script.silent) {
            const int waitingFor = state().script.release;
            ++state().script.waiting;
            state().entered.notify_all();
            state().released.wait(lock, [waitingFor] { return state().script.release != waitingFor; });
            --state().script.waiting;
            answer = state().script.late ? Addresses{*state().script.late} : std::optional<Addresses>();
        }
        if (answer) {
            addresses = *answer;
        }
        return answer.has_value();
    }

    static void wake() {
        // (Called under the lookup's own lock: this one is never held around a lookup's.)
        {
            const std::lock_guard<std::mutex> lock(state().mutex);
            ++state().script.wakes;
        }
        state().woken.notify_all();
    }
};
