/*
 * Runs one blocking host name lookup on a thread of its own, so that the caller can wait for it
 * with a time limit or walk away from it. The constructor starts the thread, which stores its
 * result in a block shared with the object, sets an event and calls the optional callback. The
 * block is counted: the object may be destroyed while the lookup still runs, and whichever side
 * lets go last frees it.
 */
#include "../HostLookup.h"

#include <windows.h>

#include "../NetworkingUtils.h"

// The compiler's win32 thread model has no std::thread or std::mutex: the
// system's own thread, critical section and event.
namespace ofxOsc {

struct HostLookup::Shared {
    Shared(const std::string& host, void (*answered)()) : host(host), answered(answered) {}

    std::string host;
    void (*answered)();
    CRITICAL_SECTION lock;
    HANDLE done;  // a manual-reset event, set once answered
    bool isFound = false;
    std::uint32_t address = 0;
    bool abandoned = false;
    LONG holders = 2;  // the object and the thread
};

namespace {
// Each side calls this once, after its last use of the block. The count goes 2, 1, 0, and the
// atomic decrement shows the 0 to one caller even when both let go together.
void release(HostLookup::Shared* shared) {
    if (::InterlockedDecrement(&shared->holders) == 0) {
        ::CloseHandle(shared->done);
        ::DeleteCriticalSection(&shared->lock);
        delete shared;
    }
}

DWORD WINAPI runLookup(LPVOID argument) {
    auto* shared = static_cast<HostLookup::Shared*>(argument);
    std::uint32_t address = 0;
    // Done outside the lock, so that found() and the destructor need not wait for a slow name
    // server.
    const bool found = lookUpHostName(shared->host, address);
    ::EnterCriticalSection(&shared->lock);
    shared->isFound = found;
    shared->address = address;
    ::SetEvent(shared->done);
    // Under the lock: once the object is gone, no one is told.
    if (!shared->abandoned && shared->answered != nullptr) {
        shared->answered();
    }
    ::LeaveCriticalSection(&shared->lock);
    release(shared);
    return 0;
}
}  // namespace

HostLookup::HostLookup(const std::string& host, void (*answered)()) : shared(new Shared(host, answered)) {
    ::InitializeCriticalSection(&shared->lock);
    shared->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The resolver's own needs, whatever the executable's default stack.
    constexpr SIZE_T lookupStackSize = 512 * 1024;
    const HANDLE thread = shared->done == nullptr
                              ? nullptr
                              : ::CreateThread(nullptr, lookupStackSize, runLookup, shared,
                                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        // No thread will give up a share, so the object's is the last one. Setting the event lets
        // wait() return at once, with found() still false.
        shared->holders = 1;
        if (shared->done != nullptr) {
            ::SetEvent(shared->done);
        }
        return;
    }
    ::CloseHandle(thread);
}

HostLookup::~HostLookup() {
    ::EnterCriticalSection(&shared->lock);
    shared->abandoned = true;
    ::LeaveCriticalSection(&shared->lock);
    release(shared);
}

// True means the lookup is over, not that the name was found. The event stays set, so later calls
// return true as well.
bool HostLookup::wait(std::chrono::milliseconds timeout) {
    if (shared->done == nullptr) {
        return true;
    }
    return ::WaitForSingleObject(shared->done, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

bool HostLookup::found() const {
    ::EnterCriticalSection(&shared->lock);
    const bool isFound = shared->isFound;
    ::LeaveCriticalSection(&shared->lock);
    return isFound;
}

std::uint32_t HostLookup::address() const {
    ::EnterCriticalSection(&shared->lock);
    const std::uint32_t value = shared->address;
    ::LeaveCriticalSection(&shared->lock);
    return value;
}

}  // namespace ofxOsc
