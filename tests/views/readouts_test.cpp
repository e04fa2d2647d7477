/*
 * Draws the readouts into a 640 x 480 frame and looks for their text at fixed places in
 * palette[192]. Each test sets readings, curday, curslot or viewmode, calls draw, then checks the
 * frame and the first and last quarter hours handed back. The palette is computed before the first
 * draw, since both drawing and matching use it.
 */
#include <gtest/gtest.h>

#include "household/daytable.h"
#include "tests/views/viewtestsupport.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

class Readouts : public testing::Test {
  protected:
    void SetUp() override {
        computepalette();
        maketable(800);
        locktestframe(frame, 640, 480, 0);
    }
    void draw() {
        locktestframe(frame, 640, 480, 0);
        drawreadouts(&first, &last);
    }
    bool shows(int32_t x, int32_t y, const char* text) {
        return showstext(frame, x, y, text, palette[192]);
    }
    testframe frame;
    // Outside the slots 0 to 95, so a draw that leaves them unset shows up.
    int32_t first = -1;
    int32_t last = -1;
};

TEST_F(Readouts, LabelsDateAndDaySum) {
    // 100 - 20 = 80 units, shown as 0.0080 at 10000 units a kWh. The negative slot 40 counts in
    // the sum but not in the span, so first and last are both 10.
    curday = 5;
    setreading(5, 10, 100);
    setreading(5, 40, -20);
    draw();
    EXPECT_TRUE(shows(152, 184, "DUV sum"));
    EXPECT_TRUE(shows(152, 192, "0.0080"));
    EXPECT_TRUE(shows(232, 184, "Home sum:"));
    EXPECT_TRUE(shows(32, 192, "d5"));
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 10);

    curday = 7;
    setreading(7, 5, -30);
    setreading(7, 20, 1);
    setreading(7, 70, 2);
    setreading(7, 90, -1);
    draw();
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 70);

    // A day with no positive reading gives a reversed span, first 95 and last 0.
    curday = 6;
    draw();
    EXPECT_TRUE(shows(152, 192, "0.0000"));
    EXPECT_EQ(first, 95);
    EXPECT_EQ(last, 0);
}

TEST_F(Readouts, HomeSumFromTheMeterTable) {
    struct homecase {
        int32_t day;
        const char* text;
    };
    // Day 741 is the last here with a figure; 742 and 799 give dashes although the day table has
    // 800 days.
    const homecase cases[] = {
        {0, "4.0000"},   {1, "1.0000"},   {119, "?.????"}, {120, "?.????"},
        {741, "5.3999"}, {742, "------"}, {799, "------"},
    };
    for (const homecase& c : cases) {
        curday = c.day;
        draw();
        EXPECT_TRUE(shows(232, 192, c.text)) << "day " << c.day;
    }
}

TEST_F(Readouts, TimeAndPowerOfTheSelectedQuarterHour) {
    struct timecase {
        int32_t slot;
        const char* text; // the time and the nine-character suffix after it
    };
    // The time is the quarter's end: slot 47 ends at 48 x 15 = 720 minutes, noon, and slot 95 at
    // 1440, midnight.
    const timecase cases[] = {
        {0, "12:15 AM      "},  {3, " 1:00 AM      "},  {46, "11:45 AM      "},
        {47, "12:00 Noon    "}, {48, "12:15 PM      "}, {94, "11:45 PM      "},
        {95, "12:00 Midnight"},
    };
    curday = 3;
    for (const timecase& c : cases) {
        curslot = c.slot;
        draw();
        EXPECT_TRUE(shows(125, 24, c.text)) << "slot " << c.slot;
    }
    curslot = 47;
    // 1234 units x 0.4 W = 493.6 W; a zero reading drops the decimal.
    setreading(3, 47, 1234);
    draw();
    EXPECT_TRUE(shows(128, 32, "493.6 W"));
    setreading(3, 47, 0);
    draw();
    EXPECT_TRUE(shows(128, 32, "0 W"));
}

TEST_F(Readouts, ImageViewShowsNoTimeOrPower) {
    viewmode = viewimage;
    // Not zero, so a power figure would have something to show.
    setreading(curday, curslot, 1234);
    draw();
    for (int32_t y = 24; y < 40; ++y) {
        for (int32_t x = 120; x < 240; ++x) {
            ASSERT_EQ(pixelat(frame, x, y), 0u);
        }
    }
    // Shows that the readouts were drawn at all, so the blank area above means something.
    EXPECT_TRUE(shows(152, 184, "DUV sum"));
}

} // namespace
