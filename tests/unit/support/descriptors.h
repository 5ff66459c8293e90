/*
 * Lowers the process's soft descriptor limit for the object's lifetime, then restores it.
 */
#pragma once

#include <sys/resource.h>
#include <unistd.h>

// While it lives, no new descriptor can be opened: socket() fails.
class DescriptorsExhausted {
public:
    DescriptorsExhausted() {
        ::getrlimit(RLIMIT_NOFILE, &saved);
        // dup takes the lowest free number: with 0 to 2 open it gives 3, and a limit of 3 allows
        // only 0 to 2.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit limit = saved;
        limit.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~DescriptorsExhausted() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    DescriptorsExhausted(const DescriptorsExhausted&) = delete;
    DescriptorsExhausted& operator=(const DescriptorsExhausted&) = delete;

private:
    rlimit saved{};
};
