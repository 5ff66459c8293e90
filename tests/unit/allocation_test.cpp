// A press allocates nothing on the heap: every operator new of this test
// program is counted while a press runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "LoopbackReceiver.h"
#include "ofApp.h"
#include "support/capture.h"

namespace {
// Raised only while allocationsDuring runs its work, so what the test framework and a test's
// set-up allocate is not counted. Atomic, since operator new may run on any thread.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load()) {
        allocations.fetch_add(1);
    }
    // malloc may answer a request for 0 bytes with null, but operator new must return a real
    // pointer, so 0 is asked for as 1.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

// Counts the heap allocations made by what runs inside.
template <typename Work>
int allocationsDuring(Work&& work) {
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations.load();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// Memory from both forms of new comes from malloc, so every form of delete must end in free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

// Without this, a count of 0 in the tests below could also mean that the replaced operators are
// not in use.
TEST(Allocation, TheCounterSeesAllocations) {
    // NOLINTNEXTLINE(clang-analyzer-unix.Malloc): freed by our operator delete, which the analyzer cannot see
    EXPECT_GE(allocationsDuring([] { delete new int(1); }), 1);
}

TEST(Allocation, SendMessageAllocatesNothing) {
    const LoopbackReceiver receiver;
    ofxOscSender sender;
    sender.setup("127.0.0.1", receiver.port());
    const ofxOscMessage start("/START");
    const ofxOscMessage stop("/STOP");
    EXPECT_EQ(allocationsDuring([&] {
                  for (int i = 0; i < 100; ++i) {
                      sender.sendMessage(start, true);
                      sender.sendMessage(stop, true);
                  }
              }),
              0);
    // The presses really sent: "#bundle" with its NUL (8), time tag (8), element size (4),
    // "/START" padded to 8 and "," padded to 4 make 32 bytes.
    EXPECT_EQ(receiver.receive().size(), 32u);
}

TEST(Allocation, APressAllocatesNothing) {
    const LoopbackReceiver receiver;
    ofApp app;
    app.sender.setup("127.0.0.1", receiver.port());
    EXPECT_EQ(allocationsDuring([&] {
                  for (int i = 0; i < 100; ++i) {
                      app.mousePressed(10, 20, i % 3);
                  }
              }),
              0);
    EXPECT_FALSE(app.recording);
    // The address starts after 8 + 8 + 4 = 20 bytes of bundle header.
    EXPECT_EQ(receiver.receive().substr(20, 6), "/START");
}
