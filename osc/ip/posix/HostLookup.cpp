/*
 * Resolves a host name on a detached POSIX thread, so the caller can stop waiting at any time. The
 * two sides meet in a heap block with a mutex: the thread stores the answer and signals it, wait
 * sleeps on that signal, and found and address read the result.
 */
#include "../HostLookup.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "../NetworkingUtils.h"

namespace ofxOsc {

struct HostLookup::Shared {
    Shared(const std::string& host, void (*answered)()) : host(host), answered(answered) {}

    std::string host;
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
// The resolver's own needs, whatever the process's stack limit (a thread
// otherwise gets the limit of the main one, which may be small).
constexpr std::size_t lookupStackSize = std::size_t{512} * 1024;

void release(HostLookup::Shared* shared) {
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
    auto* shared = static_cast<HostLookup::Shared*>(argument);
    std::uint32_t address = 0;
    // No lock is held during the lookup, so wait can time out and the object can be destroyed
    // meanwhile.
    const bool found = lookUpHostName(shared->host, address);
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
    // The thread's own hold keeps done alive here, even if the object was destroyed just after the
    // lock was released.
    shared->done.notify_all();
    release(shared);
    return nullptr;
}
}

HostLookup::HostLookup(const std::string& host, void (*answered)()) : shared(new Shared(host, answered)) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, lookupStackSize);
    // No one joins the thread, so it is detached to have its resources reclaimed when it ends.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, runLookup, shared) != 0) {
        // With no thread to share the block, this needs no lock. isFound stays false, and the one
        // hold left lets the destructor free the block.
        shared->isAnswered = true;
        shared->holders = 1;
    }
    pthread_attr_destroy(&attributes);
}

HostLookup::~HostLookup() {
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        // Taking the lock waits out a callback in progress; once this is set, none can start.
        shared->abandoned = true;
    }
    release(shared);
}

bool HostLookup::wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    // The condition is tested before sleeping, so an earlier answer returns at once and a timeout
    // of 0 only polls.
    return shared->done.wait_for(lock, timeout, [this] { return shared->isAnswered; });
}

bool HostLookup::found() const {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->isFound;
}

std::uint32_t HostLookup::address() const {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->address;
}

}  // namespace ofxOsc
