// The mouse poll: report groups and the interval estimate, buttons, the spreading of motion
// over frames, lost records and lost input.
#include "inputlayerfixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

struct pollresult {
    float x;
    float y;
    int32_t buttons;
};

class MousePoll : public InputTest {
  protected:
    uint32_t stamp = 1000;

    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(initdirectinput(window), 1);
        ASSERT_EQ(initmouse(window), 1);
    }

    // One report of the mouse (X and Y records with one stamp), gap ms after the last.
    void report(int32_t dx, int32_t dy, uint32_t gap = 8) {
        stamp += gap;
        ditestmousemotion(dx, dy, stamp);
    }

    // A poll elapsedms after the previous one.
    pollresult poll(double elapsedms) {
        double now = 0.0;
        readtimer(&now);
        mouselasttime = now - elapsedms / 1000.0;
        pollresult r = {-1.0f, -1.0f, -1};
        readmouse(&r.x, &r.y, &r.buttons);
        return r;
    }

    // Four reports 8 ms apart: the first accepted triple. Everything is delivered.
    void prime() {
        for (int32_t i = 0; i < 4; i++) {
            report(1, 1);
        }
        const pollresult r = poll(1000.0);
        ASSERT_EQ(r.x, 4.0f);
        ASSERT_EQ(mousesamples, 3);
        ASSERT_EQ(mouseinterval, 8.0f);
        ASSERT_EQ(mousebacklog, 0.0f);
    }
};

TEST_F(MousePoll, NothingWithoutTheFlagOrTheDevice) {
    report(3, 4);
    mouseacquire = 0;
    pollresult r = poll(16.0);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.buttons, 0);
    // The device was not read: its records wait.
    mouseacquire = 1;
    r = poll(16.0);
    EXPECT_EQ(r.x, 3.0f);
    EXPECT_EQ(r.y, 4.0f);

    report(3, 4);
    closemouse();
    r = poll(16.0);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.buttons, 0);
}

struct intervalcase {
    const char* name;
    std::vector<uint32_t> gaps; // one report per poll, this many ms after the last
    int32_t samples;
    float interval;
};

// Cases print as their names (in test output and CTest's test list).
void PrintTo(const intervalcase& c, std::ostream* os) {
    *os << c.name;
}

class MouseIntervals : public MousePoll, public ::testing::WithParamInterface<intervalcase> {};

TEST_P(MouseIntervals, OnlyEvenTriplesEnterTheEstimate) {
    const intervalcase& c = GetParam();
    float total = 0.0f;
    for (uint32_t gap : c.gaps) {
        report(2, 0, gap);
        total += poll(1000.0).x;
    }
    EXPECT_EQ(mousesamples, c.samples);
    EXPECT_FLOAT_EQ(mouseinterval, c.interval);
    EXPECT_FLOAT_EQ(total, 2.0f * static_cast<float>(c.gaps.size()));
}

const intervalcase intervalcases[] = {
    // The first three groups after set-up never give an interval.
    {"ThreeReportsGiveNone", {8, 8, 8}, 0, 1.0f},
    {"Steady8ms", {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}, 21, 8.0f},
    // 8, 8, 500 in every order is refused; the chain picks up after it.
    {"PauseIsLeftOut", {8, 8, 8, 8, 500, 8, 8, 8}, 6, 8.0f},
    {"TwiceAnotherIsAccepted", {8, 8, 8, 8, 16}, 6, 56.0f / 6.0f},
    {"MoreThanTwiceIsNot", {8, 8, 8, 8, 17}, 3, 8.0f},
};

INSTANTIATE_TEST_SUITE_P(Reports, MouseIntervals, ::testing::ValuesIn(intervalcases),
                         [](const ::testing::TestParamInfo<intervalcase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MousePoll, ButtonAfterMotionEndsTheGroup) {
    ditestmousemotion(3, 4, 500);
    ditestmousebutton(0, 1, 500);
    const pollresult r = poll(16.0);
    EXPECT_EQ(r.x, 3.0f);
    EXPECT_EQ(r.y, 4.0f);
    EXPECT_EQ(r.buttons, 1);
    EXPECT_EQ(mousestamp, -1);
}

TEST_F(MousePoll, ButtonBeforeMotionIsAGroupOfItsOwn) {
    ditestmousebutton(1, 1, 500);
    ditestmousemotion(3, 4, 500);
    const pollresult r = poll(16.0);
    EXPECT_EQ(r.x, 3.0f);
    EXPECT_EQ(r.buttons, 2);
    EXPECT_EQ(mousestamp, 500);
    EXPECT_EQ(mousehistory[0], -1);
}

TEST_F(MousePoll, ButtonBytesAndMask) {
    for (int32_t k = 0; k < 4; k++) {
        ditestmousebutton(k, 1, 10 + k);
    }
    ditestmousewheel(120, 20);
    pollresult r = poll(16.0);
    EXPECT_EQ(r.buttons, 15);
    for (int32_t k = 0; k < 4; k++) {
        EXPECT_EQ(mousehit[k], 3) << k;
    }
    // Wheel records leave the bytes alone (the window procedure writes 6 and 7).
    EXPECT_EQ(mousehit[6], 0);
    EXPECT_EQ(mousehit[7], 0);

    ditestmousebutton(2, 0, 30);
    r = poll(16.0);
    EXPECT_EQ(r.buttons, 11);
    EXPECT_EQ(mousehit[2], 2);
    EXPECT_EQ(mousehit[3], 3);

    // Pressed and released within one frame.
    ditestmousebutton(2, 1, 40);
    ditestmousebutton(2, 0, 41);
    r = poll(16.0);
    EXPECT_EQ(r.buttons, 11);
    EXPECT_EQ(mousehit[2], 2);
}

TEST_F(MousePoll, TwoReportsEvery16msAreDeliveredWhole) {
    prime();
    for (int32_t frame = 0; frame < 5; frame++) {
        report(2, -3);
        report(2, -3);
        const pollresult r = poll(16.0);
        EXPECT_FLOAT_EQ(r.x, 4.0f) << frame;
        EXPECT_FLOAT_EQ(r.y, -6.0f) << frame;
        EXPECT_EQ(mousebacklog, 0.0f) << frame;
    }
}

TEST_F(MousePoll, HeldBackMotionComesOutByElapsedTime) {
    prime();
    report(8, -8);
    // One report is 8 ms of motion; 2 ms have passed: a quarter now.
    pollresult r = poll(2.0);
    EXPECT_NEAR(r.x, 2.0f, 1e-4);
    EXPECT_NEAR(r.y, -2.0f, 1e-4);
    EXPECT_NEAR(mousebacklog, 6.0f, 1e-4);
    // No records: 3 of the 6 ms left.
    r = poll(3.0);
    EXPECT_NEAR(r.x, 3.0f, 1e-4);
    EXPECT_NEAR(mousebacklog, 3.0f, 1e-4);
    // The elapsed time reaches the backlog: the rest.
    r = poll(5.0);
    EXPECT_NEAR(r.x, 3.0f, 1e-4);
    EXPECT_NEAR(r.y, -3.0f, 1e-4);
    EXPECT_EQ(mousebacklog, 0.0f);
    r = poll(5.0);
    EXPECT_NEAR(r.x, 0.0f, 1e-4);
}

TEST_F(MousePoll, GroupEndedByAButtonIsNotHeldBack) {
    prime();
    ditestmousemotion(8, 0, stamp + 8);
    ditestmousebutton(0, 1, stamp + 8);
    const pollresult r = poll(2.0);
    EXPECT_FLOAT_EQ(r.x, 8.0f);
    EXPECT_EQ(r.buttons, 1);
    EXPECT_EQ(mousebacklog, 0.0f);
}

TEST_F(MousePoll, WithoutSmoothingMotionIsDeliveredAsItCame) {
    prime();
    mousesmooth = 0;
    report(8, 5);
    const pollresult r = poll(2.0);
    EXPECT_EQ(r.x, 8.0f);
    EXPECT_EQ(r.y, 5.0f);
    EXPECT_EQ(mousebacklog, 0.0f);
}

TEST_F(MousePoll, LostRecordsBreakTheChainForThreeGroups) {
    prime();
    report(1, 1);
    poll(1000.0);
    ASSERT_EQ(mousesamples, 6);
    ASSERT_EQ(ditestoverflow(mousedevice), DI_OK);
    for (int32_t i = 0; i < 3; i++) {
        report(1, 1);
        const pollresult r = poll(1000.0);
        EXPECT_FLOAT_EQ(r.x, 1.0f) << i; // the delivered motion is still used
        EXPECT_EQ(mousesamples, 6) << i;
    }
    report(1, 1);
    poll(1000.0);
    EXPECT_EQ(mousesamples, 9);
}

TEST_F(MousePoll, LostInputIsRepairedWithinThePoll) {
    ditestmousebutton(0, 1, 10);
    ASSERT_EQ(poll(16.0).buttons, 1);
    ASSERT_EQ(ditestloseinput(mousedevice), DI_OK);
    ASSERT_EQ(headlessrelativemouse(), 0);

    EXPECT_EQ(poll(16.0).buttons, 0);
    EXPECT_EQ(mousebuttons, 0);
    EXPECT_EQ(headlessrelativemouse(), 1);
    report(5, 6);
    const pollresult r = poll(16.0);
    EXPECT_EQ(r.x, 5.0f);
    EXPECT_EQ(r.y, 6.0f);
}

} // namespace
