#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs check in a child process in a network namespace of its own, with no
// interface up: a lookup that would ask a name server fails at once there,
// and no query leaves the machine. Its result is the child's; the test is
// skipped where no namespace can be made (no privilege for it).
template <typename Check>
bool inIsolatedNetwork(Check&& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNET) != 0) {
            ::_exit(2);
        }
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        ADD_FAILURE() << "no network namespace could be made";
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
