#include <gtest/gtest.h>

#include "app/keyactions.h"
#include "platform/input/keycodes.h"
#include "tests/views/viewtestsupport.h"
#include "views/viewstate.h"

namespace {

// The codes the keyboard delivers for the viewer's keys: set-1 scan code, plus 128 for E0 keys.
TEST(KeyCodes, AreTheScanCodesOfTheViewersKeys) {
    EXPECT_EQ(DIKEY_ESCAPE, 0x01u);
    EXPECT_EQ(DIKEY_ENTER, 0x1Cu);
    EXPECT_EQ(DIKEY_PADENTER, 0x9Cu);
    EXPECT_EQ(DIKEY_UP, 0xC8u);
    EXPECT_EQ(DIKEY_PAGEUP, 0xC9u);
    EXPECT_EQ(DIKEY_LEFT, 0xCBu);
    EXPECT_EQ(DIKEY_RIGHT, 0xCDu);
    EXPECT_EQ(DIKEY_DOWN, 0xD0u);
    EXPECT_EQ(DIKEY_PAGEDOWN, 0xD1u);
}

TEST(KeyActions, StepDaysAndSlotsWithWrapAround) {
    struct keycase {
        int32_t days, day, slot, key, newday, newslot;
    };
    const keycase cases[] = {
        {1000, 0, 47, DIKEY_UP, 999, 47},
        {1000, 10, 47, DIKEY_PAGEUP, 980, 47},
        {1000, 990, 47, DIKEY_PAGEDOWN, 20, 47},
        {1000, 999, 47, DIKEY_DOWN, 0, 47},
        {1000, 5, 47, DIKEY_DOWN, 6, 47},
        {1000, 5, 47, DIKEY_UP, 4, 47},
        {1000, 5, 0, DIKEY_LEFT, 5, 95},
        {1000, 5, 95, DIKEY_RIGHT, 5, 0},
        {1000, 5, 47, DIKEY_RIGHT, 5, 48},
        {1000, 5, 47, DIKEY_LEFT, 5, 46},
        {10, 3, 47, DIKEY_PAGEUP, 3, 47},
        {10, 3, 47, DIKEY_PAGEDOWN, 3, 47},
        {7, 1, 47, DIKEY_PAGEDOWN, 3, 47},
        {7, 1, 47, DIKEY_PAGEUP, 6, 47},
        {1, 0, 47, DIKEY_DOWN, 0, 47},
        {1000, 5, 47, DIKEY_SPACE, 5, 47},
        {1000, 5, 47, DIKEY_PAD8, 5, 47}, // Up without its E0 prefix
        {1000, 5, 47, 0, 5, 47},
        {1000, 5, 47, DIKEY_ESCAPE, 5, 47},
    };
    for (const keycase& c : cases) {
        maketable(c.days);
        curday = c.day;
        curslot = c.slot;
        scrolltop = 17;
        applykeyaction(c.key);
        EXPECT_EQ(curday, c.newday) << "key " << c.key << " from day " << c.day;
        EXPECT_EQ(curslot, c.newslot) << "key " << c.key << " from slot " << c.slot;
        EXPECT_EQ(viewmode, viewgraph);
        EXPECT_EQ(scrolltop, 17);
    }
}

TEST(KeyActions, EnterTogglesTheViewAndCentresTheImage) {
    struct entercase {
        int32_t days, day, scrolltop;
    };
    const entercase cases[] = {
        {1000, 500, 463},
        {1000, 10, 0},
        {1000, 990, 926},
        {20, 10, -54},
    };
    for (const entercase& c : cases) {
        for (int32_t key : {DIKEY_ENTER, DIKEY_PADENTER}) {
            maketable(c.days);
            curday = c.day;
            applykeyaction(key);
            EXPECT_EQ(viewmode, viewimage);
            EXPECT_EQ(scrolltop, c.scrolltop) << "day " << c.day;
            scrolltop = 123;
            applykeyaction(key);
            EXPECT_EQ(viewmode, viewgraph);
            EXPECT_EQ(scrolltop, 123); // leaving the image keeps the window
        }
    }
}

// [ and ] take the day to the same date a year away (the calendar's year step) in the day graph
// and the history view, not in the image; C turns the other years' outlines on and off in the
// day graph only.
TEST(KeyActions, BracketsStepAYearAndCTogglesTheOtherYears) {
    using namespace std::chrono;
    maketable(3 * 365 + 1);
    labeldates(sys_days{2023y / January / 1}); // to 2025-12-31
    const int32_t leapday =
        (sys_days{2024y / February / 29} - sys_days{2023y / January / 1}).count();
    for (int32_t view : {viewgraph, viewhistory}) {
        viewmode = view;
        curday = leapday;
        applykeyaction(DIKEY_RIGHTBRACKET);
        EXPECT_STREQ(daylabels[curday], "2025-02-28");
        applykeyaction(DIKEY_LEFTBRACKET);
        EXPECT_STREQ(daylabels[curday], "2024-02-28");
        applykeyaction(DIKEY_LEFTBRACKET);
        applykeyaction(DIKEY_LEFTBRACKET);
        EXPECT_STREQ(daylabels[curday], "2025-02-28");
        EXPECT_EQ(viewmode, view);
    }
    viewmode = viewimage;
    applykeyaction(DIKEY_LEFTBRACKET);
    EXPECT_STREQ(daylabels[curday], "2025-02-28");
    viewmode = viewgraph;
    compareyears = 0;
    applykeyaction(DIKEY_C);
    EXPECT_EQ(compareyears, 1);
    applykeyaction(DIKEY_ENTER);
    applykeyaction(DIKEY_C); // the image has no outlines to turn off
    EXPECT_EQ(compareyears, 1);
    applykeyaction(DIKEY_ENTER);
    applykeyaction(DIKEY_C);
    EXPECT_EQ(compareyears, 0);
}

} // namespace
