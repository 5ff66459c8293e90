#include "LookupThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "ofThreadWithStack.h"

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
    std::uint32_t address = 0;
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
    if (last) {
        delete shared;
    }
}
}  // namespace

extern "C" {
static void* runLookup(void* argument) {
    auto* shared = static_cast<LookupThread::Shared*>(argument);
    std::uint32_t address = 0;
    const bool found = shared->resolve(shared->host, address);
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->isAnswered = true;
        shared->isFound = found;
        shared->address = address;
        // Under the lock: once the object is gone, no one is told.
        if (!shared->abandoned && shared->answered != nullptr) {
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
    runningThreads.fetch_add(1);
    if (ofRunOnThreadWithStack(lookupThreadStackSize, ofThreadEnd::detached, runLookup, shared) != 0) {
        runningThreads.fetch_sub(1);
        shared->isAnswered = true;
        shared->holders = 1;
    }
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

std::uint32_t LookupThread::address() const {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->address;
}

int LookupThread::running() { return runningThreads.load(); }

}  // namespace ofxOsc
