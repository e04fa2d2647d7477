#include <gtest/gtest.h>

#include "base/timer.h"
#include "platform/kernel/testing/kerneltesting.h"

namespace {

// The kernel's manual clock: the performance counter counts nanoseconds, the time-stamp
// counter runs at a chosen rate from a chosen origin.
struct Timer : testing::Test {
    void SetUp() override {
        sysusemanualclock(1);
        syssetmanualclock(0);
    }
    void TearDown() override {
        syssetmanualtsc(1.0, 0);
        sysusemanualclock(0);
    }
    // Starts the timer at ns 0 with the counter at ticksperns from origin.
    static void start(double ticksperns, uint64_t origin) {
        ASSERT_EQ(syssetmanualtsc(ticksperns, origin), 0);
        syssetmanualclock(0);
        inittimer();
    }
    static double readat(uint64_t ns) {
        syssetmanualclock(ns);
        double seconds = -1.0;
        readtimer(&seconds);
        return seconds;
    }
};

TEST_F(Timer, BeforeTheFirstRecalibrationTicksAreNanoseconds) {
    // A counter at 2 ticks per ns: the timer does not know yet and reports ticks x 1e-9.
    start(2.0, 1000);
    EXPECT_EQ(readtimercalibration().tscbase, 1000);
    EXPECT_DOUBLE_EQ(readat(1'000'000), 2'000'000 * 1e-9);
    // Exactly at the threshold: no recalibration.
    EXPECT_DOUBLE_EQ(readat(TIMER_FIRSTRECALIBRATION / 2), TIMER_FIRSTRECALIBRATION * 1e-9);
    EXPECT_EQ(readtimercalibration().recalibrateat, TIMER_FIRSTRECALIBRATION);
    EXPECT_EQ(readtimercalibration().secondspertick, 1e-9);
    EXPECT_EQ(readtimercalibration().timeroffset, 0.0);
}

TEST_F(Timer, FirstReadAtTenMillionTicksDoublesTwice) {
    start(1.0, 0);
    readat(10'000'000);
    EXPECT_EQ(readtimercalibration().recalibrateat, 16'777'216);
}

TEST_F(Timer, ThresholdEndsAtOrAboveTheTickCount) {
    start(1.0, 0);
    // Exactly a power of two: doubled until equal, not beyond.
    readat(static_cast<uint64_t>(1) << 30);
    EXPECT_EQ(readtimercalibration().recalibrateat, static_cast<int64_t>(1) << 30);
    // Just past it: at least one doubling.
    readat((static_cast<uint64_t>(1) << 30) + 1);
    EXPECT_EQ(readtimercalibration().recalibrateat, static_cast<int64_t>(1) << 31);
}

TEST_F(Timer, RecalibrationKeepsTheReportedTimeContinuous) {
    // A 2.5 GHz counter: the first reads run 2.5 times too fast.
    start(2.5, 0);
    const uint64_t justbefore = 1'600'000; // 4,000,000 ticks: not yet beyond the threshold
    const double before = readat(justbefore);
    EXPECT_DOUBLE_EQ(before, 4'000'000 * 1e-9);

    // The recalibrating read gives what the old rate and offset give for its tick count...
    const uint64_t at = 2'000'000; // 5,000,000 ticks
    const double oldvalue = 5'000'000 * 1e-9;
    EXPECT_NEAR(readat(at), oldvalue, 1e-15);
    // ...the rate is now the measured one...
    EXPECT_NEAR(readtimercalibration().secondspertick, 0.4e-9, 1e-21);
    // ...and time runs on from there at the right speed, never going back.
    double previous = oldvalue;
    for (uint64_t ns = at + 1'000'000; ns < 100'000'000; ns += 7'000'000) {
        const double now = readat(ns);
        EXPECT_GT(now, previous);
        previous = now;
    }
    const double a = readat(200'000'000);
    const double b = readat(300'000'000);
    EXPECT_NEAR(b - a, 0.1, 1e-9);
}

TEST_F(Timer, TrueGigahertzCounterStaysNearNanoseconds) {
    start(1.0, 12345);
    for (uint64_t ns = 5'000'000; ns < 20'000'000'000ULL; ns *= 3) {
        EXPECT_NEAR(readat(ns), static_cast<double>(ns) * 1e-9, 1e-9);
        EXPECT_NEAR(readtimercalibration().secondspertick, 1e-9, 1e-15);
        EXPECT_NEAR(readtimercalibration().timeroffset, 0.0, 1e-9);
    }
}

} // namespace
