/*
 * Fills rectangles in small frames and compares each pixel with what the clipped rectangle should
 * have left there. The table gives the requested corners and the expected written area, both
 * inclusive. Pixels outside that area must still hold the sentinel, and the padding must be
 * unchanged.
 */
#include <gtest/gtest.h>

#include "draw/fillrect.h"
#include "tests/support/testframe.h"

namespace {

struct fillcase {
    int32_t x0, y0, x1, y1;
    bool any;                   // whether anything is written
    int32_t ex0, ey0, ex1, ey1; // the written rectangle, inclusive
};

TEST(FillRect, WritesExactlyTheClippedRectangle) {
    const fillcase cases[] = {
        {5, 5, 5, 5, true, 5, 5, 5, 5},
        {6, 5, 5, 5, false, 0, 0, 0, 0},
        {5, 6, 5, 5, false, 0, 0, 0, 0},
        {-3, 0, 2, 0, true, 0, 0, 2, 0},
        {0, 0, 40, 148, true, 0, 0, 39, 148}, // the frame's width as right edge: rest of row
        {-100, -100, 1000, 1000, true, 0, 0, 39, 159},
        {-10, -10, -1, -1, false, 0, 0, 0, 0},
        {40, 0, 50, 10, false, 0, 0, 0, 0},
        {INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX, false, 0, 0, 0, 0},
    };
    // Each case gets a fresh frame, so pixels from an earlier fill can't hide a missing one.
    for (const fillcase& c : cases) {
        testframe f;
        locktestframe(f, 40, 160);
        fillrect(c.x0, c.y0, c.x1, c.y1, 0x00123456);
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
        int32_t wrong = 0;
        for (int32_t y = 0; y < f.height; ++y) {
            for (int32_t x = 0; x < f.width; ++x) {
                const bool inside = c.any && x >= c.ex0 && x <= c.ex1 && y >= c.ey0 && y <= c.ey1;
                // Mismatches are counted, so a bad fill gives one failure instead of thousands.
                wrong += pixelat(f, x, y) != (inside ? 0x00123456u : sentinel);
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(paddingintact(f));
    }
}

TEST(FillRect, WritesTheColourUnchanged) {
    testframe f;
    locktestframe(f, 4, 4);
    // The top byte is set here to show that it isn't masked off.
    fillrect(1, 1, 1, 1, 0xff00ff00);
    EXPECT_EQ(pixelat(f, 1, 1), 0xff00ff00u);
}

} // namespace
