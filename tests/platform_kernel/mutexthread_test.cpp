/*
 * Exercises the kernel mutexes, threads, armed faults and process exit. Where a test needs
 * contention, a helper thread takes the mutex, reports that it has it and keeps it until told to
 * let go, so the order of events is fixed by flags and not by timing. Holds belong to a thread and
 * nest, which decides who may release or close. The fault tests arm a point so that chosen calls
 * fail a set number of times, and their fixture disarms it afterwards. Helpers are joined before
 * the mutex they use is closed.
 */
#include "platform/kernel/syskernel.h"
#include "platform/kernel/testing/kerneltesting.h"

#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Shared by a test and its helper thread. It lives on the test's stack, so the helper must be
// joined before the test returns, and the mutex must be set before the helper starts.
struct holder {
    sysmutex mutex;
    std::atomic<int32_t> holding{0};
    std::atomic<int32_t> letgo{0};
    // Not atomic: the helper writes it and the test reads it after the join. It starts at 1 so
    // that a helper that never released is not taken for a success, which is 0.
    int32_t releaseresult = 1;
};

void holdmutex(void* argument) {
    holder* h = static_cast<holder*>(argument);
    // On failure the holding flag stays 0, and waitforholding reports it.
    if (syswaitmutex(h->mutex, 1000) != SYSWAIT_OBJECT0) {
        return;
    }
    h->holding.store(1);
    while (!h->letgo.load()) {
        syssleep(1);
    }
    // Released here because the thread that took the mutex is the one that may release it.
    h->releaseresult = sysreleasemutex(h->mutex);
}

void waitforholding(holder& h) {
    // Up to 2000 sleeps of at least 1 ms outlast the helper's own 1000 ms wait, so a helper that
    // gave up shows as a failure and not as a hang.
    for (int i = 0; i < 2000 && !h.holding.load(); i++) {
        syssleep(1);
    }
    ASSERT_EQ(h.holding.load(), 1);
}

// Faults armed by a test never outlive it.
struct KernelFaults : testing::Test {
    void TearDown() override { sysresetfaults(); }
};

TEST(Mutex, WaitTimesOutWhileAnotherThreadHoldsIt) {
    holder h;
    h.mutex = syscreatemutex();
    ASSERT_NE(h.mutex, nullptr);
    systhread thread = sysstartthread(holdmutex, &h);
    ASSERT_NE(thread, nullptr);
    waitforholding(h);

    const auto start = steady_clock::now();
    EXPECT_EQ(syswaitmutex(h.mutex, 20), SYSWAIT_TIMEOUT);
    const auto waited = steady_clock::now() - start;
    EXPECT_GE(waited, milliseconds(20));
    EXPECT_LT(waited, milliseconds(1000));
    // A limit of 0 tries once and does not block.
    EXPECT_EQ(syswaitmutex(h.mutex, 0), SYSWAIT_TIMEOUT);
    // Only the holder may release it.
    EXPECT_EQ(sysreleasemutex(h.mutex), SYSERR_NOTOWNER);

    h.letgo.store(1);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(h.releaseresult, 0);
    // The waits that timed out left no trace: once the helper is gone this thread can take the
    // mutex.
    EXPECT_EQ(syswaitmutex(h.mutex, 20), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysreleasemutex(h.mutex), 0);
    EXPECT_EQ(sysclosemutex(h.mutex), 0);
}

TEST(Mutex, WaiterWithoutLimitTakesItWhenTheHolderReleases) {
    holder h;
    h.mutex = syscreatemutex();
    systhread thread = sysstartthread(holdmutex, &h);
    ASSERT_NE(thread, nullptr);
    waitforholding(h);
    h.letgo.store(1);
    // The helper looks at its flag between sleeps, so this wait may begin before or after the
    // release; both must end with the mutex taken.
    EXPECT_EQ(syswaitmutex(h.mutex, SYSWAIT_INFINITE), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(sysreleasemutex(h.mutex), 0);
    EXPECT_EQ(sysclosemutex(h.mutex), 0);
}

TEST(Mutex, FreeMutexIsTakenAtOnceAndHoldsNest) {
    sysmutex mutex = syscreatemutex();
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(syswaitmutex(mutex, 0), SYSWAIT_OBJECT0);
    // The owner may wait again without blocking: the holds go to 2, and the two releases bring
    // them back to 0.
    EXPECT_EQ(syswaitmutex(mutex, 20), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysreleasemutex(mutex), 0);
    EXPECT_EQ(sysreleasemutex(mutex), 0);
    // With no holds left the caller is no longer the owner.
    EXPECT_EQ(sysreleasemutex(mutex), SYSERR_NOTOWNER);
    EXPECT_EQ(sysclosemutex(mutex), 0);
}

// The shell closes its sound lock right after taking it; closing a mutex nobody holds is the
// ordinary case. Both free it (the sanitizer run would see a leak or a double free).
TEST(Mutex, CloseIsAllowedWhenFreeOrHeldByTheCaller) {
    sysmutex free = syscreatemutex();
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(sysclosemutex(free), 0);

    sysmutex held = syscreatemutex();
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(syswaitmutex(held, 20), SYSWAIT_OBJECT0);
    ASSERT_EQ(syswaitmutex(held, 20), SYSWAIT_OBJECT0); // two holds go with it
    EXPECT_EQ(sysclosemutex(held), 0);
}

TEST(Mutex, CloseIsRefusedWhileAnotherThreadHoldsIt) {
    holder h;
    h.mutex = syscreatemutex();
    ASSERT_NE(h.mutex, nullptr);
    systhread thread = sysstartthread(holdmutex, &h);
    ASSERT_NE(thread, nullptr);
    waitforholding(h);
    EXPECT_EQ(sysclosemutex(h.mutex), SYSERR_NOTOWNER);
    // Nothing was freed: the holder releases it and this thread takes it.
    h.letgo.store(1);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(h.releaseresult, 0);
    EXPECT_EQ(syswaitmutex(h.mutex, 20), SYSWAIT_OBJECT0);
    // Closed while this thread holds it, so no release comes first.
    EXPECT_EQ(sysclosemutex(h.mutex), 0);
}

TEST(Mutex, NullHandles) {
    EXPECT_EQ(syswaitmutex(nullptr, 20), SYSERR_BADHANDLE);
    // A bad handle has to be reported even without a time limit, where blocking would hang the
    // run.
    EXPECT_EQ(syswaitmutex(nullptr, SYSWAIT_INFINITE), SYSERR_BADHANDLE);
    EXPECT_EQ(sysreleasemutex(nullptr), SYSERR_BADHANDLE);
    EXPECT_EQ(sysclosemutex(nullptr), SYSERR_BADHANDLE);
    EXPECT_EQ(sysstartthread(nullptr, nullptr), nullptr);
    EXPECT_EQ(sysjointhread(nullptr), SYSERR_BADHANDLE);
    sysclosethread(nullptr);
}

void storeargument(void* argument) {
    static_cast<std::atomic<int32_t>*>(argument)->store(1234);
}

TEST(Thread, RunsTheRoutineWithItsArgument) {
    std::atomic<int32_t> seen{0};
    systhread thread = sysstartthread(storeargument, &seen);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(seen.load(), 1234);

    // A closed handle leaves the thread running to its end.
    std::atomic<int32_t> detached{0};
    thread = sysstartthread(storeargument, &detached);
    ASSERT_NE(thread, nullptr);
    sysclosethread(thread);
    // With the handle closed there is nothing left to join, so the result is polled. The loop also
    // keeps the atomic alive while the thread may still write to it.
    for (int i = 0; i < 2000 && detached.load() == 0; i++) {
        syssleep(1);
    }
    EXPECT_EQ(detached.load(), 1234);
}

TEST_F(KernelFaults, TableRunsSkipCallsThenFailsTimesCalls) {
    constexpr int32_t point = SYSFAULT_KERNELBASE + 31; // no operation asks this one
    // Code 77, skip 2, fail 3: calls 1 and 2 pass, calls 3 to 5 return 77, and calls 6 and 7 pass
    // again.
    ASSERT_EQ(sysarmfault(point, 77, 2, 3), 0);
    std::array<int32_t, 7> codes{};
    for (int32_t& code : codes) {
        code = systakefault(point);
    }
    EXPECT_EQ(codes, (std::array<int32_t, 7>{0, 0, 77, 77, 77, 0, 0}));
    // Counts the failures handed out, not the 7 calls made.
    EXPECT_EQ(sysfaultstaken(point), 3);

    // A point whose failures are used up can be armed again, here with no calls skipped.
    ASSERT_EQ(sysarmfault(point, 5, 0, -1), 0); // without end, until the reset
    for (int32_t i = 0; i < 10; i++) {
        ASSERT_EQ(systakefault(point), 5);
    }
    sysresetfaults();
    EXPECT_EQ(systakefault(point), 0);
    // The reset clears the count as well as the fault.
    EXPECT_EQ(sysfaultstaken(point), 0);

    // Points run from 0 to SYSFAULT_POINTS - 1, the skip count may not be negative, and -1 is the
    // lowest count of failures, meaning no end.
    EXPECT_EQ(sysarmfault(-1, 1, 0, 1), SYSERR_BADARGUMENT);
    EXPECT_EQ(sysarmfault(SYSFAULT_POINTS, 1, 0, 1), SYSERR_BADARGUMENT);
    EXPECT_EQ(sysarmfault(point, 1, -1, 1), SYSERR_BADARGUMENT);
    EXPECT_EQ(sysarmfault(point, 1, 0, -2), SYSERR_BADARGUMENT);
    // A refused arming leaves nothing armed.
    EXPECT_EQ(systakefault(point), 0);
}

TEST_F(KernelFaults, MutexCreationFailsWhileArmed) {
    // Skip 1, fail 1: the second of the three creations is the one refused.
    ASSERT_EQ(sysarmfault(SYSFAULT_CREATEMUTEX, 1, 1, 1), 0);
    sysmutex first = syscreatemutex(); // skipped
    sysmutex refused = syscreatemutex();
    sysmutex after = syscreatemutex();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(after, nullptr);
    EXPECT_EQ(sysfaultstaken(SYSFAULT_CREATEMUTEX), 1);
    EXPECT_EQ(sysclosemutex(first), 0);
    EXPECT_EQ(sysclosemutex(after), 0);
}

TEST_F(KernelFaults, ThreadStartFailsAndTheRoutineNeverRuns) {
    ASSERT_EQ(sysarmfault(SYSFAULT_STARTTHREAD, 1, 0, 1), 0);
    std::atomic<int32_t> refusedran{0};
    EXPECT_EQ(sysstartthread(storeargument, &refusedran), nullptr);
    std::atomic<int32_t> ran{0};
    systhread thread = sysstartthread(storeargument, &ran);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(ran.load(), 1234);
    // Checked after a later thread has run and been joined, which gives a routine started by
    // mistake time to show itself.
    EXPECT_EQ(refusedran.load(), 0);
    EXPECT_EQ(sysfaultstaken(SYSFAULT_STARTTHREAD), 1);
}

// The next N timed waits run out at once and take nothing; waits without a limit are not
// timed and go on as usual.
TEST_F(KernelFaults, TimedWaitsRunOutAtOnceWithoutTakingTheMutex) {
    holder h;
    h.mutex = syscreatemutex();
    ASSERT_NE(h.mutex, nullptr);
    systhread thread = sysstartthread(holdmutex, &h); // its own wait comes before the arming
    ASSERT_NE(thread, nullptr);
    waitforholding(h);

    // The code armed here is what the wait returns. The three failures go to the 60000 ms wait,
    // the 20 ms wait and the first wait of 0 below; the helper's own timed wait would have used
    // one up had it come later.
    ASSERT_EQ(sysarmfault(SYSFAULT_WAITMUTEX, SYSWAIT_TIMEOUT, 0, 3), 0);
    const auto start = steady_clock::now();
    EXPECT_EQ(syswaitmutex(h.mutex, 60000), SYSWAIT_TIMEOUT); // would wait a minute
    // Loose enough for a slow machine, yet far below the 60 seconds asked for.
    EXPECT_LT(steady_clock::now() - start, milliseconds(10000));
    h.letgo.store(1);
    EXPECT_EQ(sysjointhread(thread), 0);
    // Now free, and still refused without being taken.
    EXPECT_EQ(syswaitmutex(h.mutex, 20), SYSWAIT_TIMEOUT);
    // Not being the owner proves that the refused wait did not take the free mutex.
    EXPECT_EQ(sysreleasemutex(h.mutex), SYSERR_NOTOWNER);
    // Does not draw on the armed failures, so one is still left for the next timed wait.
    EXPECT_EQ(syswaitmutex(h.mutex, SYSWAIT_INFINITE), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysreleasemutex(h.mutex), 0);
    EXPECT_EQ(syswaitmutex(h.mutex, 0), SYSWAIT_TIMEOUT); // the third
    // The failures are used up, so the same call now succeeds and the mutex is closed while held.
    EXPECT_EQ(syswaitmutex(h.mutex, 0), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysfaultstaken(SYSFAULT_WAITMUTEX), 3);
    EXPECT_EQ(sysclosemutex(h.mutex), 0);
}

TEST(Process, ExitEndsAtOnceWithTheStatus) {
    // Re-runs the binary instead of forking: sanitizers keep threads of their own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call runs in a child process, so the test run survives it; the empty pattern accepts
    // whatever the child prints.
    EXPECT_EXIT(sysexitprocess(7), testing::ExitedWithCode(7), "");
}

} // namespace
