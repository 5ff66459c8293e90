/*
 * Runs a blocking resolver on a detached thread that shares one heap block with the object that
 * started it. The thread writes its result there and signals done; the object reads it under the
 * same mutex. Each side lets go once and the last one frees the block, so the object can go while
 * the resolver still blocks.
 */
#include "LookupThread.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace ofxOsc {

struct LookupThread::Shared {
    Shared(const std::string& host, NameResolver resolve, void (*answered)())
        : host(host), resolve(resolve), answered(answered) {}

    std::string host;
    NameResolver resolve;
    void (*answered)();
    std::mutex mutex;
    std::condition_variable done;
    bool isAnswered = false;
    bool isFound = false;
    HostAddresses addresses;
    bool abandoned = false;
    int holders = 2;  // the object and the thread
};

namespace {
std::atomic<int> runningThreads{0};

void release(LookupThread::Shared* shared) {
    bool last = false;
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        last = --shared->holders == 0;
    }
    // Outside the lock's scope, as the mutex is part of what is deleted.
    if (last) {
        delete shared;
    }
}
}  // namespace

extern "C" {
static void* runLookup(void* argument) {
    auto* shared = static_cast<LookupThread::Shared*>(argument);
    HostAddresses addresses;
    // Called without the mutex, so that a timed wait() can expire and the destructor can finish
    // meanwhile.
    const bool found = shared->resolve(shared->host, addresses);
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->isAnswered = true;
        shared->isFound = found;
        shared->addresses = std::move(addresses);
        // Under the lock: once the object is gone, no one is told.
        if (!shared->abandoned && shared->answered != nullptr) {
            // The callback must not call wait() or found() on this lookup: the mutex is held and
            // is not recursive.
            shared->answered();
        }
    }
    shared->done.notify_all();
    release(shared);
    runningThreads.fetch_sub(1);
    return nullptr;
}
}

LookupThread::LookupThread(const std::string& host, NameResolver resolve, void (*answered)())
    : shared(new Shared(host, resolve, answered)) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // (A thread otherwise gets the main one's limit, which may be small.)
    pthread_attr_setstacksize(&attributes, lookupThreadStackSize);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    // Counted before the start, or a quick thread could subtract first.
    runningThreads.fetch_add(1);
    if (pthread_create(&thread, &attributes, runLookup, shared) != 0) {
        runningThreads.fetch_sub(1);
        // No thread shares the block here, so no lock is needed and the object is its only holder;
        // isFound stays false, and answered is not called.
        shared->isAnswered = true;
        shared->holders = 1;
    }
    pthread_attr_destroy(&attributes);
}

LookupThread::~LookupThread() {
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->abandoned = true;
    }
    release(shared);
}

bool LookupThread::wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    return shared->done.wait_for(lock, timeout, [this] { return shared->isAnswered; });
}

bool LookupThread::found() const {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->isFound;
}

HostAddresses LookupThread::takeAddresses() {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    // Leaves the stored list moved from: take it once, after wait() has returned true.
    return std::move(shared->addresses);
}

int LookupThread::running() { return runningThreads.load(); }

}  // namespace ofxOsc
