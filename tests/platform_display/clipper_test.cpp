// Clip lists: the size query, the region-data bytes, the rectangles for covered, partly
// off-screen and minimised windows, and a buffer that is too small.
#include "displayfixture.h"

namespace {

// Checks the clip list that ddgetcliplist builds for a clipper bound to the test window, first as
// raw bytes and then as rectangles. SetUp binds one clipper to the base fixture's window; the
// tests then move the window or set covers and read the list, through fetch or directly.
// Rectangles are compared by position, so the expected lists fix their order as well as their
// area. Covers are set without naming a device or clipper, so TearDown removes them before the
// base class resets the display.
class DisplayClipper : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        device = opendevice();
        ASSERT_EQ(ddcreateclipper(device, 0, &clipper), DD_OK);
        ASSERT_EQ(ddsetclipperwindow(clipper, 0, testwindowhandle()), DD_OK);
    }
    void TearDown() override {
        ddsetcovers(nullptr, 0);
        DisplayTest::TearDown();
    }

    // Fetches the clip list as its rectangles, after checking the header bytes.
    std::vector<rect32> fetch() {
        // The list is fetched in two calls: a null buffer yields the byte count, then the same
        // size variable tells the second call how much room it has.
        uint32_t size = 0;
        EXPECT_EQ(ddgetcliplist(clipper, nullptr, nullptr, &size), DD_OK);
        std::vector<uint8_t> buffer(size);
        EXPECT_EQ(ddgetcliplist(clipper, nullptr, buffer.data(), &size), DD_OK);
        uint32_t header[4];
        // The buffer holds plain bytes, so the header words are copied out instead of being read
        // through a cast pointer.
        std::memcpy(header, buffer.data(), sizeof header);
        EXPECT_EQ(header[0], 32u);
        EXPECT_EQ(header[1], 1u);
        // The total and the header's own byte count differ by the 32 header bytes: four rectangles
        // give a size of 96 and a byte count of 64, and an empty list is 32 bytes.
        EXPECT_EQ(size, 32u + 16u * header[2]);
        EXPECT_EQ(header[3], 16u * header[2]);
        std::vector<rect32> rects(header[2]);
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!rects.empty()) {
            // Rectangles start at byte 32, after 16 bytes of header words and 16 bytes of bounds.
            // The copy relies on rect32 being exactly four 32-bit values.
            std::memcpy(rects.data(), buffer.data() + 32, rects.size() * 16);
        }
        return rects;
    }

    dddevice* device = nullptr;
    ddclipperobject* clipper = nullptr;
};

// Compares element by element, so the same rectangles in another order count as different.
bool same(const std::vector<rect32>& a, const std::vector<rect32>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
            a[i].bottom != b[i].bottom) {
            return false;
        }
    }
    return true;
}

TEST_F(DisplayClipper, SizeQueryThenRegionDataBytes) {
    // The placement is width, height, x, y and a minimised flag, so the right edge is 10 + 100 =
    // 110 and the bottom edge is 20 + 80 = 100.
    placetestwindow(windowplacement{100, 80, 10, 20, 0});
    uint32_t size = 0;
    ASSERT_EQ(ddgetcliplist(clipper, nullptr, nullptr, &size), DD_OK);
    ASSERT_EQ(size, 48u);
    // The 0xCC fill makes a byte that the call fails to write show up in the comparison.
    std::vector<uint8_t> buffer(size, 0xCC);
    ASSERT_EQ(ddgetcliplist(clipper, nullptr, buffer.data(), &size), DD_OK);
    const std::vector<uint8_t> expected = {
        32, 0, 0, 0, 1,  0, 0, 0, 1,   0, 0, 0, 16,  0, 0, 0, // header size, type, count, bytes
        10, 0, 0, 0, 20, 0, 0, 0, 110, 0, 0, 0, 100, 0, 0, 0, // bounds
        10, 0, 0, 0, 20, 0, 0, 0, 110, 0, 0, 0, 100, 0, 0, 0, // the one rectangle
    };
    EXPECT_EQ(buffer, expected);
}

TEST_F(DisplayClipper, RectanglesForEachPlacement) {
    struct clipcase {
        const char* name;
        windowplacement window;
        std::vector<rect32> covers;
        std::vector<rect32> expected;
    };
    // Expected lists run in bands from top to bottom, and from left to right within a band. The
    // middle cover splits the window (100, 50)-(164, 98) at y 60 and 80: a full-width band, two
    // pieces either side of the cover, and another full-width band. Off-screen parts are cut at
    // the 800 by 600 desktop, so x 760 + 64 = 824 becomes 800.
    const clipcase cases[] = {
        {"off the left and top", {64, 48, -30, -8, 0}, {}, {{0, 0, 34, 40}}},
        {"off the right and bottom", {64, 48, 760, 590, 0}, {}, {{760, 590, 800, 600}}},
        {"covered in the middle",
         {64, 48, 100, 50, 0},
         {{120, 60, 140, 80}},
         {{100, 50, 164, 60}, {100, 60, 120, 80}, {140, 60, 164, 80}, {100, 80, 164, 98}}},
        {"covered down the whole height",
         {64, 48, 100, 50, 0},
         {{120, 0, 140, 600}},
         {{100, 50, 120, 98}, {140, 50, 164, 98}}},
        {"two stacked covers: equal bands merge",
         {64, 48, 100, 50, 0},
         {{120, 60, 140, 70}, {120, 70, 140, 80}},
         {{100, 50, 164, 60}, {100, 60, 120, 80}, {140, 60, 164, 80}, {100, 80, 164, 98}}},
        {"cover over an edge",
         {64, 48, 100, 50, 0},
         {{150, 0, 400, 70}},
         {{100, 50, 150, 70}, {100, 70, 164, 98}}},
        {"fully covered", {64, 48, 100, 50, 0}, {{100, 50, 164, 98}}, {}},
        {"minimised", {64, 48, 100, 50, 1}, {}, {}},
        {"entirely off screen", {64, 48, -100, 50, 0}, {}, {}},
    };
    for (const clipcase& c : cases) {
        SCOPED_TRACE(c.name);
        placetestwindow(c.window);
        // Each call replaces the previous case's covers; an empty vector passes a count of 0 and
        // so leaves none.
        ASSERT_EQ(ddsetcovers(c.covers.data(), static_cast<int32_t>(c.covers.size())), DD_OK);
        const std::vector<rect32> rects = fetch();
        EXPECT_TRUE(same(rects, c.expected)) << rects.size() << " rectangles";
    }
}

TEST_F(DisplayClipper, BoundsCoverEveryRectangle) {
    // The cover lies wholly inside the window, so the list has a hole but its bounds must still be
    // the full window, up to 100 + 64 = 164 and 50 + 48 = 98.
    const rect32 cover{120, 60, 140, 80};
    ASSERT_EQ(ddsetcovers(&cover, 1), DD_OK);
    uint32_t size = 0;
    ASSERT_EQ(ddgetcliplist(clipper, nullptr, nullptr, &size), DD_OK);
    std::vector<uint8_t> buffer(size);
    ASSERT_EQ(ddgetcliplist(clipper, nullptr, buffer.data(), &size), DD_OK);
    int32_t bounds[4];
    std::memcpy(bounds, buffer.data() + 16, sizeof bounds);
    EXPECT_EQ(bounds[0], 100);
    EXPECT_EQ(bounds[1], 50);
    EXPECT_EQ(bounds[2], 164);
    EXPECT_EQ(bounds[3], 98);
}

TEST_F(DisplayClipper, TooSmallBufferIsRefusedAndLeftAlone) {
    const rect32 cover{120, 60, 140, 80};
    ASSERT_EQ(ddsetcovers(&cover, 1), DD_OK);
    // 64 bytes would hold the header and two of the four rectangles. The call must write no
    // partial list, and must report the 96 bytes it needs through size.
    std::vector<uint8_t> buffer(64, 0xCC);
    uint32_t size = 64;
    EXPECT_EQ(ddgetcliplist(clipper, nullptr, buffer.data(), &size), DDERR_REGIONTOOSMALL);
    EXPECT_EQ(size, 32u + 4 * 16u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xCC));
}

TEST_F(DisplayClipper, RefusedArguments) {
    uint32_t size = 0;
    const rect32 area{0, 0, 10, 10};
    EXPECT_EQ(ddgetcliplist(clipper, &area, nullptr, &size), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddgetcliplist(clipper, nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
    ddclipperobject* unbound = nullptr;
    EXPECT_EQ(ddcreateclipper(device, 1, &unbound), DDERR_INVALIDPARAMS);
    // This clipper is never given a window, which is what the next call must report.
    ASSERT_EQ(ddcreateclipper(device, 0, &unbound), DD_OK);
    EXPECT_EQ(ddgetcliplist(unbound, nullptr, nullptr, &size), DDERR_NOCLIPWINDOW);
    // Only one rectangle stands behind the pointer, so the count has to be refused before the
    // array is read.
    EXPECT_EQ(ddsetcovers(&area, DDMAXCOVERS + 1), DDERR_INVALIDPARAMS);
}

} // namespace
