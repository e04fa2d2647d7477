/*
 * Checks the kernel layer's time counters, first on a clock moved by hand and then on the real
 * one. On the manual clock one nanosecond value is the source for the performance counter, the
 * time-stamp counter and the tick count, so exact results can be expected. One test has a second
 * thread read the counters while the first moves the clock on. The last tests check which clock
 * comes into force through the environment or a setup call. Clock choice and manual time are
 * shared by the whole process, so a test has to set what it relies on.
 */
#include "platform/kernel/syskernel.h"
#include "platform/kernel/testing/kerneltesting.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Clock choice, manual time and time-stamp rate outlast a test. The teardown also runs after a
// failed ASSERT, so the next test starts with the manual clock off, time 0 and one tick per
// nanosecond from origin 0.
struct ManualClock : testing::Test {
    void TearDown() override {
        sysusemanualclock(0);
        syssetmanualclock(0);
        syssetmanualtsc(1.0, 0);
    }
};

TEST_F(ManualClock, DrivesAllThreeCounters) {
    sysusemanualclock(1);
    ASSERT_EQ(syssetmanualtsc(2.5, 1000), 0);
    syssetmanualclock(1000000000);
    EXPECT_EQ(sysperformancecounter(), 1000000000);
    EXPECT_EQ(sysperformancefrequency(), 1000000000);
    // Origin plus nanoseconds times rate: 1000 + 1000000000 * 2.5.
    EXPECT_EQ(sysreadtsc(), 1000u + 2500000000u);
    EXPECT_EQ(systickcount(), 1000u);

    sysadvancemanualclock(1500000);
    EXPECT_EQ(sysmanualclock(), 1001500000u);
    EXPECT_EQ(sysperformancecounter(), 1001500000);
    EXPECT_EQ(sysreadtsc(), 1000u + 2503750000u);
    // 1001500000 ns is 1001.5 ms, and the fraction is dropped rather than rounded.
    EXPECT_EQ(systickcount(), 1001u);

    // The tick count wraps like a 32-bit millisecond count.
    syssetmanualclock((4294967296ull + 5) * 1000000);
    // 2^32 + 5 milliseconds leave 5 after the wrap.
    EXPECT_EQ(systickcount(), 5u);

    EXPECT_EQ(syssetmanualtsc(0.0, 0), SYSERR_BADARGUMENT);
    EXPECT_EQ(syssetmanualtsc(-1.0, 0), SYSERR_BADARGUMENT);
    syssetmanualclock(4);
    // 4 ns * 2.5 + 1000 = 1010. Had a refused call stored its origin of 0, the 1000 would be
    // missing.
    EXPECT_EQ(sysreadtsc(), 1010u); // rate and origin kept after the refusals
}

TEST_F(ManualClock, OffGivesTheRealClockBack) {
    sysusemanualclock(1);
    syssetmanualclock(5);
    EXPECT_EQ(sysperformancecounter(), 5);
    sysusemanualclock(0);
    // The bound lies far above the manual value 5, so a counter still on the manual clock fails
    // here.
    EXPECT_GT(sysperformancecounter(), 1000000); // the machine has been up longer than 1 ms
}

// Thread routine that counts backward steps into its argument and leaves the check to the test
// after the join. Equal readings are fine, since the clock may not have moved between two passes.
void readclock(void* argument) {
    std::atomic<int32_t>* backwards = static_cast<std::atomic<int32_t>*>(argument);
    int64_t last = 0;
    uint64_t lasttsc = 0;
    for (int i = 0; i < 20000; i++) {
        const int64_t now = sysperformancecounter();
        const uint64_t tsc = sysreadtsc();
        if (now < last || tsc < lasttsc) {
            backwards->fetch_add(1);
        }
        last = now;
        lasttsc = tsc;
    }
}

TEST_F(ManualClock, ReadableWhileAnotherThreadAdvancesIt) {
    sysusemanualclock(1);
    syssetmanualclock(0);
    std::atomic<int32_t> backwards{0};
    systhread reader = sysstartthread(readclock, &backwards);
    ASSERT_NE(reader, nullptr);
    for (int i = 0; i < 20000; i++) {
        sysadvancemanualclock(1000);
    }
    ASSERT_EQ(sysjointhread(reader), 0);
    EXPECT_EQ(backwards.load(), 0);
    // 20000 advances of 1000 ns each: none may be lost to the concurrent reads.
    EXPECT_EQ(sysperformancecounter(), 20000000);
}

TEST(RealClock, CountersAdvanceTogether) {
    EXPECT_EQ(sysperformancefrequency(), 1000000000);
    const int64_t counter = sysperformancecounter();
    const uint64_t tsc = sysreadtsc();
    const uint32_t tick = systickcount();
    syssleep(30);
    const int64_t counterafter = sysperformancecounter();
    const uint64_t tscafter = sysreadtsc();
    const uint32_t tickafter = systickcount();
    // At least the 30 ms slept, at most a generous bound for a loaded machine.
    EXPECT_GE(counterafter - counter, 30 * sysperformancefrequency() / 1000);
    EXPECT_LT(counterafter - counter, 5 * sysperformancefrequency());
    // Unsigned subtraction keeps the difference right even if the tick count wraps during the
    // sleep.
    EXPECT_GE(tickafter - tick, 30u);
    EXPECT_LT(tickafter - tick, 5000u);
    EXPECT_GT(tscafter, tsc);
    // The tick count is the performance counter in milliseconds.
    EXPECT_LE(static_cast<int64_t>(tickafter - tick), (counterafter - counter) / 1000000 + 1);
    for (int i = 0; i < 1000; i++) {
        const int64_t a = sysperformancecounter();
        const int64_t b = sysperformancecounter();
        ASSERT_LE(a, b);
    }
}

// Run by two ctest entries of their own, with QUORVEX_CLOCK=manual and =real: the counters
// start on the chosen clock without anyone turning it on.
TEST(ClockSetup, CountersStartOnTheClockTheEnvironmentChose) {
    const char* chosen = std::getenv("QUORVEX_CLOCK");
    if (!chosen || (std::strcmp(chosen, "manual") != 0 && std::strcmp(chosen, "real") != 0)) {
        GTEST_SKIP() << "needs QUORVEX_CLOCK=manual or real";
    }
    const bool manual = std::strcmp(chosen, "manual") == 0;
    EXPECT_EQ(sysmanualclockchosen(), manual ? 1 : 0);
    // Setting the manual time must not switch clocks: it shows in the counters only if the manual
    // clock was chosen.
    syssetmanualclock(777000000);
    EXPECT_EQ(sysperformancecounter() == 777000000, manual);
    EXPECT_EQ(systickcount() == 777u, manual);
}

TEST(ClockSetup, SetupCallAppliesItsClockChoice) {
    const syssetup before = sysplatformsetup();
    struct choice {
        int32_t machine, clock;
        int32_t manual;
    };
    // SYSCLOCK_AUTO follows the machine, manual for headless and real for SDL, while an explicit
    // clock wins over the machine.
    const choice choices[] = {
        {SYSMACHINE_SDL, SYSCLOCK_MANUAL, 1},    {SYSMACHINE_SDL, SYSCLOCK_AUTO, 0},
        {SYSMACHINE_HEADLESS, SYSCLOCK_AUTO, 1}, {SYSMACHINE_HEADLESS, SYSCLOCK_REAL, 0},
        {SYSMACHINE_SDL, SYSCLOCK_REAL, 0},
    };
    // Set once, before the loop: the value has to survive each setup call for the manual rows to
    // read it.
    syssetmanualclock(5000000);
    for (const choice& c : choices) {
        SCOPED_TRACE(c.machine * 10 + c.clock);
        ASSERT_EQ(syssetplatform({c.machine, SYSSOUND_AUTO, 0, c.clock}), 0);
        EXPECT_EQ(sysmanualclockchosen(), c.manual);
        EXPECT_EQ(sysperformancecounter() == 5000000, c.manual == 1);
    }
    // 7 is no known clock. The last accepted row chose the real clock, so that is what must still
    // be reported.
    EXPECT_EQ(syssetplatform({SYSMACHINE_SDL, SYSSOUND_AUTO, 0, 7}), SYSERR_BADARGUMENT);
    EXPECT_EQ(sysplatformsetup().clock, SYSCLOCK_REAL); // the refused call changed nothing
    ASSERT_EQ(syssetplatform(before), 0);
}

} // namespace
