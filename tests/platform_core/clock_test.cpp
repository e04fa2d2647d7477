// The core's clock is the kernel's: the headless machine runs on the kernel's manual clock,
// and machine events keep the time they happened at.
#include "coretestsupport.h"

#include "platform/kernel/syskernel.h"
#include "platform/kernel/testing/kerneltesting.h"

namespace {

using MessageTimes = CoreFixture;
using CoreMachine = CoreFixture;

// The program chose the headless machine at its start; its clock is the manual one from then
// on, without anyone turning it on. The machine changes only while no window exists.
TEST_F(CoreMachine, HeadlessMachineRunsOnTheManualClock) {
    ASSERT_EQ(winmachine(), SYSMACHINE_HEADLESS);
    EXPECT_EQ(sysmanualclockchosen(), 1);
    syssetmanualclock(12345);
    EXPECT_EQ(sysperformancecounter(), 12345);
    setheadlesstime(1500);
    EXPECT_EQ(sysmanualclock(), 1500000000ull);
    EXPECT_EQ(systickcount(), 1500u);

    ASSERT_EQ(winusemachine(SYSMACHINE_SDL), 0);
    EXPECT_EQ(winmachine(), SYSMACHINE_SDL);
    EXPECT_NE(sysperformancecounter(), 1500000000); // the real clock
    ASSERT_EQ(winusemachine(SYSMACHINE_HEADLESS), 0);
    EXPECT_EQ(sysperformancecounter(), 1500000000);

    windowhandle w = createwindow(0, "coretest", "t", WS_POPUP, 0, 0, 10, 10, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(winusemachine(SYSMACHINE_SDL), WINERR_BADSTATE);
    EXPECT_EQ(winusemachine(7), WINERR_BADSTATE);
    EXPECT_EQ(winmachine(), SYSMACHINE_HEADLESS);
    resetheadless();
    EXPECT_EQ(sysmanualclock(), 0ull);
    EXPECT_EQ(iswindow(w), 0);
}

std::vector<uint32_t> motiontimes;

TEST_F(MessageTimes, MessagesAndHooksAreStampedWhenTheEventHappened) {
    windowhandle w = openwindow();
    motiontimes.clear();
    activeinputhooks.mousemotion = [](int32_t, int32_t, uint32_t t) { motiontimes.push_back(t); };
    // Stamps follow the kernel's clock, set through either control.
    syssetmanualclock(100700000); // 100.7 ms
    scriptmousemove(w, 1, 1, 1, 0);
    setheadlesstime(108);
    scriptmousemove(w, 2, 1, 1, 0);
    sysadvancemanualclock(8000000);
    scriptkey(w, 0x1E, 0, 1, 'a');
    setheadlesstime(200); // all taken in one pump, later
    postmessage(w, WM_CLOSE, 0, 0);
    swallowed = {WM_CLOSE};
    const std::vector<windowmessage> taken = pumpall();
    ASSERT_EQ(taken.size(), 5u);
    const uint32_t want[][2] = {{WM_CLOSE, 200},
                                {WM_MOUSEMOVE, 100},
                                {WM_MOUSEMOVE, 108},
                                {WM_KEYDOWN, 116},
                                {WM_CHAR, 116}};
    for (size_t i = 0; i < taken.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].message, want[i][0]);
        EXPECT_EQ(taken[i].time, want[i][1]);
    }
    EXPECT_EQ(motiontimes, (std::vector<uint32_t>{100, 108}));
}

} // namespace
