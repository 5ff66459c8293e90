/*
 * Passes socket answers to the main loop one at a time: listen() arms the thread with a set of
 * sockets, and the first answer disarms it, sets the flag and calls wake. The thread sleeps on the
 * condition variable while disarmed and in the socket wait while armed. A change of its state must
 * therefore both notify and interrupt, as either sleep may be the current one.
 */
#include "AnswerListener.h"

namespace ofxOsc {

AnswerListener::~AnswerListener() {
    if (!thread.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_one();
    waiting->interrupt();
    thread.join();
}

void AnswerListener::listen(const std::intptr_t* newSockets, std::size_t newCount) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        count = newCount < maxSockets ? newCount : maxSockets;
        for (std::size_t i = 0; i < count; ++i) {
            sockets[i] = newSockets[i];
        }
        armed = count > 0;
        fired.store(false);
    }
    if (!thread.joinable()) {
        if (count == 0) {
            return;
        }
        // With no descriptor left, answers are met by the next send, and
        // the next listen() tries again.
        waiting.emplace();
        if (!waiting->usable()) {
            waiting.reset();
            return;
        }
        thread = std::thread(&AnswerListener::run, this);
        return;
    }
    changed.notify_one();
    waiting->interrupt();
}

void AnswerListener::run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        if (!armed) {
            changed.wait(lock);
            continue;
        }
        // Copied so that the wait, made without the mutex, does not read what listen() may be
        // rewriting.
        const std::array<std::intptr_t, maxSockets> now = sockets;
        const std::size_t nowCount = count;
        lock.unlock();
        const bool answered = waiting->wait(now.data(), nowCount);
        lock.lock();
        // Sockets changed meanwhile: what they have is looked at anew.
        if (answered && !stopping && armed && sockets == now && count == nowCount) {
            // Disarmed until the next listen(): an answer not yet taken could otherwise end wait
            // after wait at once.
            armed = false;
            fired.store(true);
            lock.unlock();
            wake();
            lock.lock();
        }
    }
}

}  // namespace ofxOsc
