// Blits: rectangles, clipping to the window's visible region, stretching, colour fill in
// every depth, and refused arguments.
#include "displayfixture.h"

namespace {

using DisplayBlit = DisplayTest;

constexpr uint32_t BLITFLAGS = DDBLT_WAIT | DDBLT_ASYNC;

// Pixel (x, y) of the pattern: distinct in every position.
uint32_t pattern(int32_t x, int32_t y) {
    // The base bit keeps even pixel (0, 0) non-zero, so a copied pixel can't be mistaken for an
    // untouched one that is still 0. Row and column sit in separate bytes while x stays below 256:
    // pattern(5, 3) is 0x00100305.
    return 0x00100000u + static_cast<uint32_t>(y) * 0x100u + static_cast<uint32_t>(x);
}

// Fills the whole surface, taking its size and pitch from the lock. It writes four bytes per
// pixel, so it must only be given 32-bit surfaces. A failed assertion here leaves only this
// helper; the calling test runs on.
void drawpattern(ddsurface* surface) {
    ddsurfacedesc d{};
    d.size = DDSURFACEDESC_SIZE;
    ASSERT_EQ(ddlock(surface, nullptr, &d, DDLOCK_WAIT), DD_OK);
    for (int32_t y = 0; y < d.height; ++y) {
        for (int32_t x = 0; x < d.width; ++x) {
            uint32_t value = pattern(x, y);
            // The pitch counts bytes, not pixels, so the address is built on a byte pointer and
            // the word is copied in with memcpy.
            std::memcpy(static_cast<uint8_t*>(d.surface) + y * d.pitch + x * 4, &value, 4);
        }
    }
    // The lock has to end before the surface is used in a blit, because a locked source is refused
    // with DDERR_SURFACEBUSY.
    ASSERT_EQ(ddunlock(surface, nullptr), DD_OK);
}

TEST_F(DisplayBlit, CopiesTheSourceRectangleOntoTheDestinationRectangle) {
    dddevice* device = opendevice();
    ddsurface* source = makeoffscreen(device, 16, 16);
    ddsurface* dest = makeoffscreen(device, 16, 16);
    drawpattern(source);
    const rect32 from{2, 3, 6, 5};
    const rect32 to{9, 10, 13, 12};
    ASSERT_EQ(ddblt(dest, &to, source, &from, BLITFLAGS, nullptr), DD_OK);
    drawon(dest, [&](uint8_t* p, int32_t pitch) {
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const int32_t in = x >= 9 && x < 13 && y >= 10 && y < 12;
                // The rectangles are 7 apart on both axes (9 - 2 and 10 - 3), so destination (9,
                // 10) must hold pattern(2, 3). Everything else must still be 0, which also shows
                // that right and bottom edges are exclusive.
                EXPECT_EQ(word(p, pitch, x, y), in ? pattern(x - 7, y - 7) : 0u) << x << "," << y;
            }
        }
    });
}

TEST_F(DisplayBlit, StretchesByNearestNeighbour) {
    dddevice* device = opendevice();
    ddsurface* source = makeoffscreen(device, 2, 2);
    ddsurface* dest = makeoffscreen(device, 4, 6);
    drawpattern(source);
    // Null rectangles stand for the whole surfaces, so 2 x 2 becomes 4 x 6: a factor of 2 across
    // and 3 down.
    ASSERT_EQ(ddblt(dest, nullptr, source, nullptr, BLITFLAGS, nullptr), DD_OK);
    drawon(dest, [&](uint8_t* p, int32_t pitch) {
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                EXPECT_EQ(word(p, pitch, x, y), pattern(x / 2, y / 3)) << x << "," << y;
            }
        }
    });
}

// Source and destination share the square from (2, 2) to (6, 6). A plain top-down copy would
// overwrite pixels before reading them: (7, 7) would end up with pattern(1, 1), passed on through
// (3, 3) and (5, 5), instead of pattern(5, 5).
TEST_F(DisplayBlit, OverlappingCopyWithinOneSurface) {
    dddevice* device = opendevice();
    ddsurface* surface = makeoffscreen(device, 8, 8);
    drawpattern(surface);
    const rect32 from{0, 0, 6, 6};
    const rect32 to{2, 2, 8, 8};
    ASSERT_EQ(ddblt(surface, &to, surface, &from, BLITFLAGS, nullptr), DD_OK);
    drawon(surface, [&](uint8_t* p, int32_t pitch) {
        EXPECT_EQ(word(p, pitch, 7, 7), pattern(5, 5));
        EXPECT_EQ(word(p, pitch, 2, 2), pattern(0, 0));
        // This pixel lies in the source but outside the destination, so it must keep its old
        // value.
        EXPECT_EQ(word(p, pitch, 1, 1), pattern(1, 1));
    });
}

// A window's frame blitted onto the primary: what reaches the desktop, for several window
// placements and covers. Expected: every desktop pixel inside 'visible' holds the frame's
// pixel, every other one stays 0.
struct placement {
    const char* name;
    int32_t x, y;
    int32_t iconic;
    // Rectangles in screen coordinates that hide whatever part of the window lies under them.
    std::vector<rect32> covers;
    std::vector<rect32> visible; // screen coordinates
};

TEST_F(DisplayBlit, PresentingBlitIsClippedToTheVisibleRegion) {
    // The frame is 64 x 48, so an uncovered window at (100, 50) shows up to (164, 98), exclusive;
    // at (-20, -10) only (0, 0) to (44, 38) remains on the 800 x 600 screen. Where covers cut into
    // the window, the rest is listed as rectangles that don't overlap. Any change to the frame or
    // desktop size must be carried through these numbers.
    const placement cases[] = {
        {"whole", 100, 50, 0, {}, {{100, 50, 164, 98}}},
        {"off left and top", -20, -10, 0, {}, {{0, 0, 44, 38}}},
        {"off right and bottom", 780, 570, 0, {}, {{780, 570, 800, 600}}},
        {"covered in the middle",
         100,
         50,
         0,
         {{120, 60, 140, 80}},
         {{100, 50, 164, 60}, {100, 60, 120, 80}, {140, 60, 164, 80}, {100, 80, 164, 98}}},
        {"covered by two",
         100,
         50,
         0,
         {{90, 40, 130, 70}, {150, 90, 200, 200}},
         {{130, 50, 164, 70}, {100, 70, 164, 90}, {100, 90, 150, 98}}},
        {"fully covered", 100, 50, 0, {{0, 0, 800, 600}}, {}},
        {"minimised", 100, 50, 1, {}, {}},
        {"off screen", 900, 50, 0, {}, {}},
    };
    for (const placement& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pixel outside the visible rectangles is expected to be 0, so nothing drawn by the
        // previous case may survive this setup.
        ASSERT_EQ(ddsetdesktopdepth(800, 600, 32), DD_OK);
        placetestwindow(windowplacement{64, 48, c.x, c.y, c.iconic});
        ASSERT_EQ(ddsetcovers(c.covers.data(), static_cast<int32_t>(c.covers.size())), DD_OK);
        dddevice* device = opendevice();
        ddsurface* primary = makeprimary(device);
        ddsurface* frame = makeoffscreen(device, 64, 48);
        ddclipperobject* clipper = nullptr;
        ASSERT_EQ(ddcreateclipper(device, 0, &clipper), DD_OK);
        ASSERT_EQ(ddsetclipperwindow(clipper, 0, testwindowhandle()), DD_OK);
        ASSERT_EQ(ddsetclipper(primary, clipper), DD_OK);
        drawpattern(frame);
        const rect32 from{0, 0, 64, 48};
        const rect32 to{c.x, c.y, c.x + 64, c.y + 48};
        headlesspicture before{};
        // Taken right before the blit, so that the difference in count belongs to the blit alone
        // and not to the setup.
        getheadlesspicture(&before);
        ASSERT_EQ(ddblt(primary, &to, frame, &from, BLITFLAGS, nullptr), DD_OK);

        int32_t pitch = 0;
        const uint8_t* desktop = dddesktoppixels(&pitch);
        int32_t mismatches = 0;
        for (int32_t y = 0; y < 600; ++y) {
            for (int32_t x = 0; x < 800; ++x) {
                uint32_t expected = 0;
                for (const rect32& r : c.visible) {
                    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                        // Subtracting the window's position gives the frame pixel: with the window
                        // at (-20, -10), desktop pixel (0, 0) must show pattern(20, 10).
                        expected = pattern(x - c.x, y - c.y);
                    }
                }
                // Mismatches are counted, not asserted one by one, so a broken blit gives one
                // failure per case instead of up to 480000.
                mismatches += word(desktop, pitch, x, y) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0);

        // The window core presented the window's part of the screen (black off the screen).
        headlesspicture after{};
        getheadlesspicture(&after);
        if (c.visible.empty()) {
            // With nothing visible the blit still succeeds but must not present a picture.
            EXPECT_EQ(after.count, before.count);
            continue;
        }
        // One blit presents exactly once, and the picture has the full window size even when part
        // of the window is covered or off the screen.
        ASSERT_EQ(after.count, before.count + 1);
        ASSERT_EQ(after.width, 64);
        ASSERT_EQ(after.height, 48);
        EXPECT_EQ(after.fullscreen, 0);
        int32_t wrong = 0;
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                const int32_t sx = c.x + x;
                const int32_t sy = c.y + y;
                // The comparison is with the desktop as it now stands, not with the frame, so
                // covered parts count as 0 here. The bounds check also keeps word() from reading
                // outside the desktop when the window hangs over an edge.
                const uint32_t shown = (sx >= 0 && sx < 800 && sy >= 0 && sy < 600)
                                           ? word(desktop, pitch, sx, sy)
                                           : 0u;
                wrong += after.pixels[y * 64 + x] != shown;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // Covers outlast the device and the window placement, so they are removed here to keep them
    // out of later tests.
    ddsetcovers(nullptr, 0);
}

TEST_F(DisplayBlit, HugeDestinationRectangleIsClippedToTheWindow) {
    dddevice* device = opendevice();
    ddsurface* primary = makeprimary(device);
    ddsurface* source = makeoffscreen(device, 2, 2);
    drawpattern(source);
    ddclipperobject* clipper = nullptr;
    ASSERT_EQ(ddcreateclipper(device, 0, &clipper), DD_OK);
    ASSERT_EQ(ddsetclipperwindow(clipper, 0, testwindowhandle()), DD_OK);
    ASSERT_EQ(ddsetclipper(primary, clipper), DD_OK);
    // The width, INT32_MAX - INT32_MIN, is 2^32 - 1 and doesn't fit in an int32_t, so the scaling
    // needs wider arithmetic. Screen x = 100 lies 2^31 + 100 from the left edge, just past the
    // middle, which selects source column 1 of 2; rows work the same way.
    const rect32 everything{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    ASSERT_EQ(ddblt(primary, &everything, source, nullptr, BLITFLAGS, nullptr), DD_OK);
    // Around the screen's origin the stretch takes the source's bottom-right pixel.
    int32_t pitch = 0;
    const uint8_t* desktop = dddesktoppixels(&pitch);
    int32_t outside = 0;
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 800; ++x) {
            // The test places no window itself; these bounds rely on the fixture's window being 64
            // x 48 at (100, 50).
            const int32_t inwindow = x >= 100 && x < 164 && y >= 50 && y < 98;
            outside += word(desktop, pitch, x, y) != (inwindow ? pattern(1, 1) : 0u);
        }
    }
    EXPECT_EQ(outside, 0);
}

TEST_F(DisplayBlit, ColourFillWritesTheValueUnconvertedAtEveryDepth) {
    struct fillcase {
        int32_t depth;
        uint32_t value;
        std::vector<uint8_t> pixel; // bytes of one filled pixel
    };
    // The low bytes of the value are stored lowest first, as many as a pixel has: at depth 24,
    // 0x00112233 becomes 33 22 11, and at depth 8 only 0x34 of 0x1234 is kept.
    const fillcase cases[] = {
        {8, 0x1234, {0x34}},
        {15, 0x12345678, {0x78, 0x56}},
        {16, 0x12345678, {0x78, 0x56}},
        {24, 0x00112233, {0x33, 0x22, 0x11}},
        {32, 0x89ABCDEF, {0xEF, 0xCD, 0xAB, 0x89}},
    };
    for (const fillcase& c : cases) {
        SCOPED_TRACE(c.depth);
        ASSERT_EQ(ddsetdesktopdepth(320, 200, c.depth), DD_OK);
        dddevice* device = opendevice();
        ddsurface* surface = makeoffscreen(device, 5, 4);
        // A known background over all four rows, padding included, exposes any byte the fill
        // writes outside its rectangle.
        drawon(surface, [](uint8_t* p, int32_t pitch) {
            std::memset(p, 0xEE, static_cast<size_t>(pitch) * 4);
        });
        ddbltfx fx{};
        fx.size = DDBLTFX_SIZE;
        fx.fillcolor = c.value;
        const rect32 part{1, 1, 5, 3};
        ASSERT_EQ(ddblt(surface, &part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx),
                  DD_OK);
        const int32_t bytes = static_cast<int32_t>(c.pixel.size());
        drawon(surface, [&](uint8_t* p, int32_t pitch) {
            for (int32_t y = 0; y < 4; ++y) {
                // Runs over the whole pitch, not just the five pixels. Padding bytes give x >= 5,
                // which is outside the rectangle, so they must still be 0xEE.
                for (int32_t i = 0; i < pitch; ++i) {
                    const int32_t x = i / bytes;
                    const int32_t in = x >= 1 && x < 5 && y >= 1 && y < 3;
                    const uint8_t expected = in ? c.pixel[static_cast<size_t>(i % bytes)] : 0xEE;
                    ASSERT_EQ(p[y * pitch + i], expected) << "row " << y << " byte " << i;
                }
            }
        });
        // The whole surface when no rectangle is given.
        ASSERT_EQ(ddblt(surface, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        drawon(surface, [&](uint8_t* p, int32_t pitch) {
            EXPECT_EQ(p[3 * pitch], c.pixel[0]);
            // The last byte of pixel (4, 3), the bottom-right corner; with the check before it,
            // this shows the fill reached both ends of the last row.
            EXPECT_EQ(p[3 * pitch + 4 * bytes + bytes - 1], c.pixel.back());
        });
    }
}

TEST_F(DisplayBlit, RefusedArguments) {
    dddevice* device = opendevice();
    ddsurface* a = makeoffscreen(device, 8, 8);
    ddsurface* b = makeoffscreen(device, 8, 8);
    ddbltfx fx{};
    // Only a matching structure size is accepted: the same kind of fill succeeds with
    // DDBLTFX_SIZE.
    fx.size = 96;
    EXPECT_EQ(ddblt(a, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddblt(a, nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
    // Without a source and without DDBLT_COLORFILL there is nothing to draw from.
    EXPECT_EQ(ddblt(a, nullptr, nullptr, nullptr, BLITFLAGS, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddblt(a, nullptr, b, nullptr, 0x80000000u, nullptr), DDERR_INVALIDPARAMS);
    // Reaches 4 pixels past the right and bottom edges of the 8 x 8 surfaces. With no clipper
    // attached, such a rectangle is refused, not cut down.
    const rect32 outside{4, 4, 12, 12};
    const rect32 inside{0, 0, 8, 8};
    // Zero width is enough to make a rectangle empty, even though its height is 2.
    const rect32 empty{3, 3, 3, 5};
    EXPECT_EQ(ddblt(a, &inside, b, &outside, BLITFLAGS, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(ddblt(a, &outside, b, &inside, BLITFLAGS, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(ddblt(a, &empty, b, &inside, BLITFLAGS, nullptr), DDERR_INVALIDRECT);

    ddsurfacedesc d = describe(0, 0);
    ASSERT_EQ(ddlock(b, nullptr, &d, DDLOCK_WAIT), DD_OK);
    // DDBLT_WAIT is among the flags, yet the blit returns at once; waiting here would hang, since
    // this same thread holds the lock.
    EXPECT_EQ(ddblt(a, nullptr, b, nullptr, BLITFLAGS, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(ddunlock(b, nullptr), DD_OK);

    // A clipper without a window cannot clip.
    ddclipperobject* clipper = nullptr;
    ASSERT_EQ(ddcreateclipper(device, 0, &clipper), DD_OK);
    ASSERT_EQ(ddsetclipper(a, clipper), DD_OK);
    EXPECT_EQ(ddblt(a, nullptr, b, nullptr, BLITFLAGS, nullptr), DDERR_NOCLIPWINDOW);
    // Releasing the clipper detaches it.
    ASSERT_EQ(ddreleaseclipper(clipper), DD_OK);
    EXPECT_EQ(ddblt(a, nullptr, b, nullptr, BLITFLAGS, nullptr), DD_OK);

    // Surfaces of different formats: the exclusive level in a 16-bit mode beside a 32-bit
    // desktop surface.
    dddevice* full = nullptr;
    ddsurface* front = makechain(&full, 320, 240, 16, 1);
    ASSERT_EQ(ddrestore(a), DD_OK); // the mode change lost it
    // Both rectangles are valid and equal in size, and the source has been restored, so the
    // differing pixel formats are the only reason left to refuse.
    EXPECT_EQ(ddblt(front, &inside, a, &inside, BLITFLAGS, nullptr), DDERR_INVALIDPIXELFORMAT);
}

} // namespace
