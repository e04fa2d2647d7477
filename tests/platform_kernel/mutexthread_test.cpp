#include "platform/kernel/syskernel.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

struct holder {
    sysmutex mutex;
    std::atomic<int32_t> holding{0};
    std::atomic<int32_t> letgo{0};
    int32_t releaseresult = 1;
};

void holdmutex(void* argument) {
    holder* h = static_cast<holder*>(argument);
    if (syswaitmutex(h->mutex, 1000) != SYSWAIT_OBJECT0)
        return;
    h->holding.store(1);
    while (!h->letgo.load())
        syssleep(1);
    h->releaseresult = sysreleasemutex(h->mutex);
}

void waitforholding(holder& h) {
    for (int i = 0; i < 2000 && !h.holding.load(); i++)
        syssleep(1);
    ASSERT_EQ(h.holding.load(), 1);
}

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
    EXPECT_EQ(syswaitmutex(h.mutex, 0), SYSWAIT_TIMEOUT);
    // Only the holder may release it.
    EXPECT_EQ(sysreleasemutex(h.mutex), SYSERR_NOTOWNER);

    h.letgo.store(1);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(h.releaseresult, 0);
    EXPECT_EQ(syswaitmutex(h.mutex, 20), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysreleasemutex(h.mutex), 0);
    sysclosemutex(h.mutex);
}

TEST(Mutex, WaiterTakesItWhenTheHolderReleases) {
    holder h;
    h.mutex = syscreatemutex();
    systhread thread = sysstartthread(holdmutex, &h);
    ASSERT_NE(thread, nullptr);
    waitforholding(h);
    h.letgo.store(1);
    EXPECT_EQ(syswaitmutex(h.mutex, 5000), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(sysreleasemutex(h.mutex), 0);
    sysclosemutex(h.mutex);
}

TEST(Mutex, FreeMutexIsTakenAtOnceAndHoldsNest) {
    sysmutex mutex = syscreatemutex();
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(syswaitmutex(mutex, 0), SYSWAIT_OBJECT0);
    EXPECT_EQ(syswaitmutex(mutex, 20), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysreleasemutex(mutex), 0);
    EXPECT_EQ(sysreleasemutex(mutex), 0);
    EXPECT_EQ(sysreleasemutex(mutex), SYSERR_NOTOWNER);
    sysclosemutex(mutex);
}

TEST(Mutex, NullHandles) {
    EXPECT_EQ(syswaitmutex(nullptr, 20), SYSERR_BADHANDLE);
    EXPECT_EQ(sysreleasemutex(nullptr), SYSERR_BADHANDLE);
    sysclosemutex(nullptr);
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
    for (int i = 0; i < 2000 && detached.load() == 0; i++)
        syssleep(1);
    EXPECT_EQ(detached.load(), 1234);
}

TEST(Process, ExitEndsAtOnceWithTheStatus) {
    // Re-runs the binary instead of forking: sanitizers keep threads of their own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sysexitprocess(7), testing::ExitedWithCode(7), "");
}

} // namespace
