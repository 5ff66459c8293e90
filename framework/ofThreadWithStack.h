#pragma once

#include <cstddef>

// A thread with a stack of a given size: a new thread otherwise gets the
// process's stack limit, which may be small, or the executable's default.
// It uses nothing else of the framework, so the socket layer (osc/ip), which
// knows no framework, takes its threads from here too.

extern "C" {
// What runs on the thread, as the system's threads take it.
using ofThreadFunction = void* (*)(void*);
}

enum class ofThreadEnd {
    joined,   // the call returns once the thread has finished
    detached  // the call returns at once; the thread ends alone
};

// Runs function(argument) on a thread of its own with stackBytes of stack.
// 0, or the system's error number when no thread could be started (function
// is then not called).
int ofRunOnThreadWithStack(std::size_t stackBytes, ofThreadEnd end, ofThreadFunction function,
                           void* argument);
