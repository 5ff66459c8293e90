/*
 * Starts a POSIX thread from an attribute object; the first step to fail skips creation, and its
 * error number is returned.
 */
#include "ofThreadWithStack.h"

#include <pthread.h>

int ofRunOnThreadWithStack(std::size_t stackBytes, ofThreadEnd end, ofThreadFunction function,
                           void* argument) {
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error != 0) {
        return error;
    }
    // A size below PTHREAD_STACK_MIN fails here with EINVAL, so function never runs.
    error = pthread_attr_setstacksize(&attributes, stackBytes);
    if (error == 0 && end == ofThreadEnd::detached) {
        error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    }
    pthread_t thread;
    if (error == 0) {
        error = pthread_create(&thread, &attributes, function, argument);
    }
    // Reached on failure too; a thread already created is unaffected.
    pthread_attr_destroy(&attributes);
    if (error == 0 && end == ofThreadEnd::joined) {
        pthread_join(thread, nullptr);
    }
    return error;
}
