#include <gtest/gtest.h>

#include "app/appstate.h"
#include "app/keyactions.h"
#include "tests/app/apptestsupport.h"

namespace {

TEST(KeyActions, StepDaysAndSlotsWithWrapAround) {
    struct keycase {
        int32_t days, day, slot, key, newday, newslot;
    };
    const keycase cases[] = {
        {1000, 0, 47, keyup, 999, 47},
        {1000, 10, 47, keypageup, 980, 47},
        {1000, 990, 47, keypagedown, 20, 47},
        {1000, 999, 47, keydown, 0, 47},
        {1000, 5, 47, keydown, 6, 47},
        {1000, 5, 47, keyup, 4, 47},
        {1000, 5, 0, keyleft, 5, 95},
        {1000, 5, 95, keyright, 5, 0},
        {1000, 5, 47, keyright, 5, 48},
        {1000, 5, 47, keyleft, 5, 46},
        {10, 3, 47, keypageup, 3, 47},
        {10, 3, 47, keypagedown, 3, 47},
        {7, 1, 47, keypagedown, 3, 47},
        {7, 1, 47, keypageup, 6, 47},
        {1, 0, 47, keydown, 0, 47},
        {1000, 5, 47, 57, 5, 47},
        {1000, 5, 47, 72, 5, 47},
        {1000, 5, 47, 0, 5, 47},
        {1000, 5, 47, keyescape, 5, 47},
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
        for (int32_t key : {keyenter, keypadenter}) {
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

} // namespace
