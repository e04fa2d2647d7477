#include <gtest/gtest.h>

#include <array>

#include "draw/drawtarget.h"
#include "draw/fillrect.h"
#include "draw/printtext.h"
#include "tests/support/testframe.h"

namespace {

TEST(DrawTarget, SetsTheFrameTheRoutinesDrawInto) {
    testframe f;
    locktestframe(f, 8, 4);
    std::array<uint32_t, 12> other{};
    setdrawtarget(other.data(), 3 * 4, 3, 4);
    EXPECT_EQ(framebase, reinterpret_cast<uint8_t*>(other.data()));
    EXPECT_EQ(framepitch, 12);
    EXPECT_EQ(framewidth, 3);
    EXPECT_EQ(frameheight, 4);
    fillrect(0, 0, 100, 100, 7);
    for (uint32_t pixel : other) {
        EXPECT_EQ(pixel, 7u);
    }
    EXPECT_EQ(pixelat(f, 0, 0), sentinel); // the earlier target is left alone
}

// A target without pixels (no base, or a width or height below 1) takes no drawing at all,
// even over huge ranges that, taken as unsigned, would pass a negative size's clip test.
TEST(DrawTarget, EmptyTargetsTakeNoDrawing) {
    struct targetcase {
        bool base;
        int32_t width, height;
    };
    const targetcase cases[] = {{false, 4, 4}, {true, 0, 4},  {true, 4, 0},
                                {true, -1, 4}, {true, 4, -1}, {true, INT32_MIN, INT32_MIN}};
    for (const targetcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.width << "x" << c.height);
        std::array<uint32_t, 16> pixels;
        pixels.fill(sentinel);
        setdrawtarget(c.base ? pixels.data() : nullptr, 16, c.width, c.height);
        EXPECT_EQ(framewidth, 0);
        EXPECT_EQ(frameheight, 0);
        EXPECT_EQ(framebase, nullptr);
        fillrect(-5, -5, 1000, 1000, 1);
        printtext(0, 0, 1, 2, "%s", "opaque text");
        for (uint32_t pixel : pixels) {
            EXPECT_EQ(pixel, sentinel);
        }
    }
}

} // namespace
