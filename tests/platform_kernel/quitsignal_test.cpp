/*
 * Checks in forked children that watched quit signals are recorded and leave the process running,
 * while an unwatched one ends it.
 */
#include "platform/kernel/syskernel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each case runs in a child process: the handlers are process-wide and cannot be removed.
int32_t statusafterraising(int signal, bool watch) {
    pid_t child = fork();
    if (child == 0) {
        if (watch) {
            syswatchquitsignals();
            syswatchquitsignals();
        }
        if (sysquitsignal() != 0) {
            _exit(3);
        }
        raise(signal);
        // raise returns only after a handler has run, so the record can be read at once. Exit code
        // 3 means a signal was recorded too early, 4 that the wrong one or none was.
        _exit(sysquitsignal() == signal ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(QuitSignals, AreRecordedInsteadOfEndingTheProcess) {
    for (int signal : {SIGINT, SIGTERM}) {
        int32_t status = statusafterraising(signal, true);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << signal;
    }
}

TEST(QuitSignals, EndTheProcessWhenNotWatched) {
    int32_t status = statusafterraising(SIGTERM, false);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

} // namespace
