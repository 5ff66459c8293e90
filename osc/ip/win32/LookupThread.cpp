/*
 * Runs a resolver function given by the caller on a separate thread and counts the threads in
 * progress across the process. The constructor creates a block shared by the object and the
 * thread; the thread fills it in under the lock, sets the event and calls the optional callback.
 * Destroying the object marks the block abandoned and does not wait for the resolver, and the last
 * holder frees the block.
 */
#include "../LookupThread.h"

#include <windows.h>

#include <atomic>

#include "../NetworkingUtils.h"

// The compiler's win32 thread model has no std::thread or std::mutex: the
// system's own thread, critical section and event.
namespace ofxOsc {

struct LookupThread::Shared {
    Shared(const std::string& host, NameResolver resolve, void (*answered)())
        : host(host), resolve(resolve), answered(answered) {}

    std::string host;
    NameResolver resolve;
    void (*answered)();
    CRITICAL_SECTION lock;
    HANDLE done;  // a manual-reset event, set once answered
    bool isFound = false;
    std::uint32_t address = 0;
    bool abandoned = false;
    LONG holders = 2;  // the object and the thread
};

namespace {
std::atomic<int> runningThreads{0};

void release(LookupThread::Shared* shared) {
    if (::InterlockedDecrement(&shared->holders) == 0) {
        ::CloseHandle(shared->done);
        ::DeleteCriticalSection(&shared->lock);
        delete shared;
    }
}

DWORD WINAPI runLookup(LPVOID argument) {
    auto* shared = static_cast<LookupThread::Shared*>(argument);
    std::uint32_t address = 0;
    const bool found = shared->resolve(shared->host, address);
    ::EnterCriticalSection(&shared->lock);
    shared->isFound = found;
    shared->address = address;
    ::SetEvent(shared->done);
    // Under the lock: once the object is gone, no one is told.
    if (!shared->abandoned && shared->answered != nullptr) {
        // Runs on the lookup thread with the lock held: a destructor, found() or address() called
        // on another thread blocks until it returns, so a callback that waits for such a thread
        // would deadlock.
        shared->answered();
    }
    ::LeaveCriticalSection(&shared->lock);
    release(shared);
    // Comes after the release, so a thread is counted until it has given up its share of the
    // block.
    runningThreads.fetch_sub(1);
    return 0;
}
}  // namespace

LookupThread::LookupThread(const std::string& host, NameResolver resolve, void (*answered)())
    : shared(new Shared(host, resolve, answered)) {
    ::InitializeCriticalSection(&shared->lock);
    shared->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Counted before the thread exists: a quick lookup could otherwise subtract itself first and
    // show running() a count of -1. A failed start takes it back below.
    runningThreads.fetch_add(1);
    const HANDLE thread = shared->done == nullptr
                              ? nullptr
                              : ::CreateThread(nullptr, lookupThreadStackSize, runLookup, shared,
                                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        runningThreads.fetch_sub(1);
        shared->holders = 1;
        if (shared->done != nullptr) {
            ::SetEvent(shared->done);
        }
        return;
    }
    ::CloseHandle(thread);
}

LookupThread::~LookupThread() {
    ::EnterCriticalSection(&shared->lock);
    // Set under the lock, so once the destructor has passed this point no callback can start, and
    // one already under way has finished.
    shared->abandoned = true;
    ::LeaveCriticalSection(&shared->lock);
    release(shared);
}

bool LookupThread::wait(std::chrono::milliseconds timeout) {
    if (shared->done == nullptr) {
        return true;
    }
    return ::WaitForSingleObject(shared->done, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

bool LookupThread::found() const {
    ::EnterCriticalSection(&shared->lock);
    const bool isFound = shared->isFound;
    ::LeaveCriticalSection(&shared->lock);
    return isFound;
}

// Stays 0 until the thread has stored its result; wait() returning true tells that it is final.
std::uint32_t LookupThread::address() const {
    ::EnterCriticalSection(&shared->lock);
    const std::uint32_t value = shared->address;
    ::LeaveCriticalSection(&shared->lock);
    return value;
}

int LookupThread::running() { return runningThreads.load(); }

}  // namespace ofxOsc
