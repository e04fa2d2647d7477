// presentframe: conversion through the window's clip list, blits, flips, lost surfaces.
#include "videofixture.h"

namespace {

class Present : public videotest {
  protected:
    // Four equal bytes, so paintdesktop can write it with memset. Picture pixels start with 0xA5
    // and can't be mistaken for it.
    static constexpr uint32_t UNTOUCHED = 0xEEEEEEEEu;

    // A 32-bit memory-frame window of 64 x 48 at (x, y) on a 32-bit desktop painted UNTOUCHED,
    // its frame holding a picture with every pixel different.
    void openpicturewindow(int32_t x, int32_t y) {
        ASSERT_EQ(openwindowed(32, 64, 48, 32), 1);
        // A non-zero type means frames are drawn in memory and converted on presenting; the
        // setpixel loop below needs that memory frame.
        ASSERT_EQ(disptype, 32);
        // Opening and moving come before the painting, so the desktop starts out UNTOUCHED
        // whatever those steps drew.
        ASSERT_EQ(movewindow(mainwindow, x, y, 64, 48, 0), 1);
        paintdesktop();
        for (int32_t row = 0; row < 48; ++row) {
            for (int32_t column = 0; column < 64; ++column) {
                setpixel(memframe, memframepitch, column, row, 4, picture(column, row));
            }
        }
    }
    // Row and column get a byte each, so a shifted or swapped copy shows up: column 5, row 3 is
    // 0xA5000305.
    static uint32_t picture(int32_t column, int32_t row) {
        return 0xA5000000u | static_cast<uint32_t>(row) << 8 | static_cast<uint32_t>(column);
    }
    // Assumes an 800 x 600 desktop with 4 bytes per pixel. Rows are stepped by the pitch, which
    // need not equal 800 * 4.
    static void paintdesktop() {
        int32_t pitch = 0;
        uint8_t* desktop = dddesktoppixels(&pitch);
        ASSERT_NE(desktop, nullptr);
        for (int32_t y = 0; y < 600; ++y) {
            std::memset(desktop + y * pitch, 0xEE, 800 * 4);
        }
    }
    static uint32_t screen(int32_t x, int32_t y) {
        int32_t pitch = 0;
        const uint8_t* desktop = dddesktoppixels(&pitch);
        return pixelat(desktop, pitch, x, y, 4);
    }
    // Every screen pixel: the picture where visible says so, untouched elsewhere.
    template <typename F> static void expectscreen(int32_t x, int32_t y, F visible) {
        for (int32_t sy = 0; sy < 600; ++sy) {
            for (int32_t sx = 0; sx < 800; ++sx) {
                const int32_t column = sx - x;
                const int32_t row = sy - y;
                const int32_t inside = column >= 0 && column < 64 && row >= 0 && row < 48;
                const uint32_t expected =
                    inside && visible(sx, sy) ? picture(column, row) : UNTOUCHED;
                ASSERT_EQ(screen(sx, sy), expected) << sx << ", " << sy;
            }
        }
    }
};

TEST_F(Present, WindowedMemoryFrameIsConvertedIntoTheVisibleSurface) {
    openpicturewindow(100, 50);
    presentframe();
    expectscreen(100, 50, [](int32_t, int32_t) { return true; });
    // Converting must leave no lock behind and must not change the display type, or the next frame
    // would be drawn in the wrong place.
    EXPECT_EQ(framelocked, 0);
    EXPECT_EQ(disptype, 32);
    ASSERT_NE(cliplist, nullptr);
    // A repaint shows the last frame again.
    paintdesktop();
    presentframe();
    expectscreen(100, 50, [](int32_t, int32_t) { return true; });
}

TEST_F(Present, WindowHalfOffTheLeftEdgeConvertsOnlyTheVisiblePart) {
    // Columns 0 to 19 are off the screen, so the source has to start 20 pixels in; starting at
    // column 0 would shift the picture.
    openpicturewindow(-20, 50);
    presentframe();
    expectscreen(-20, 50, [](int32_t, int32_t) { return true; });
    paintdesktop();
    // The opposite corner: 800 - 770 and 600 - 570 leave 30 columns and 30 rows, and writing
    // beyond them would run past the desktop's edges.
    ASSERT_EQ(movewindow(mainwindow, 770, 570, 64, 48, 0), 1);
    presentframe();
    expectscreen(770, 570, [](int32_t, int32_t) { return true; });
}

TEST_F(Present, CoveredWindowWritesOnlyTheUncoveredRectangles) {
    openpicturewindow(100, 50);
    // The first cover hides x 100 to 129, y 60 to 69 of the window and the second x 150 to 163, y
    // 80 to 97, which leaves a visible area of several rectangles.
    const rect32 covers[] = {{90, 60, 130, 70}, {150, 80, 400, 200}};
    ASSERT_EQ(ddsetcovers(covers, 2), DD_OK);
    presentframe();
    expectscreen(100, 50, [&](int32_t x, int32_t y) {
        for (const rect32& c : covers) {
            // Right and bottom are exclusive, as in Windows rectangles.
            if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
                return false;
            }
        }
        return true;
    });
    // Remembers the size needed for several rectangles, to show that the later empty list doesn't
    // shrink the block.
    const uint32_t grown = cliplistsize;
    // A fully covered window writes nothing but still fetches its (empty) clip list.
    paintdesktop();
    const rect32 all{0, 0, 800, 600};
    ASSERT_EQ(ddsetcovers(&all, 1), DD_OK);
    presentframe();
    expectscreen(100, 50, [](int32_t, int32_t) { return false; });
    ddregionheader header{};
    // The list is held as a raw byte block, so its header is copied out before the count is read.
    std::memcpy(&header, cliplist, sizeof(header));
    EXPECT_EQ(header.count, 0u);
    EXPECT_EQ(cliplistsize, grown) << "the block only grows";
}

TEST_F(Present, WithoutMemoryForTheClipListTheScreenIsTheOnlyClip) {
    openpicturewindow(-10, 50);
    const rect32 cover{0, 0, 30, 600};
    ASSERT_EQ(ddsetcovers(&cover, 1), DD_OK);
    // Armed after the window is open, so the failing allocation is the clip list's and not the
    // memory frame's. It fails once, which lets the second frame succeed.
    sysarmfault(VIDEOFAULT_ALLOC, 1, 0, 1);
    presentframe();
    EXPECT_EQ(cliplist, nullptr);
    EXPECT_EQ(cliplistsize, 0u);
    // Without a list the covered columns 0 to 29 are written too, but the part left of the screen
    // must still be cut off.
    expectscreen(-10, 50, [](int32_t, int32_t) { return true; });
    // The next frame has the memory and respects the cover.
    paintdesktop();
    presentframe();
    ASSERT_NE(cliplist, nullptr);
    expectscreen(-10, 50, [](int32_t x, int32_t) { return x >= 30; });
}

TEST_F(Present, FailuresOfTheLockOrTheClipListSkipTheFrame) {
    openpicturewindow(100, 50);
    sysarmfault(DDFAULT_LOCK, static_cast<int32_t>(0x887600ACu), 0, 1);
    presentframe();
    EXPECT_EQ(disptype, 32);
    EXPECT_EQ(framelocked, 0);
    sysresetfaults();
    presentframe();
    paintdesktop();
    // The skip of 1 lets the frame's first clip-list call pass and fails the second. The desktop
    // is repainted beforehand, so a frame drawn in spite of the failure would show.
    sysarmfault(DDFAULT_GETCLIPLIST, static_cast<int32_t>(0x887600ACu), 1, 1);
    presentframe();
    expectscreen(100, 50, [](int32_t, int32_t) { return false; });
    // A lost visible surface is restored; the next frame shows.
    ddloseall();
    presentframe();
    EXPECT_EQ(ddislost(primarysurface), DD_OK);
    presentframe();
    expectscreen(100, 50, [](int32_t, int32_t) { return true; });
}

TEST_F(Present, WindowedWithoutMemoryFrameBlitsTheDrawingSurface) {
    ASSERT_EQ(openwindowed(16, 64, 48, 16), 1);
    // Type 0 means no conversion: frame and desktop are both 16 bits, so lockframe hands out the
    // off-screen surface and presentframe blits it.
    ASSERT_EQ(disptype, 0);
    uint8_t* base = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1);
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            // The largest value is 47 * 64 + 63 = 3071, so each pixel has its own value within 16
            // bits.
            setpixel(base, pitch, x, y, 2, static_cast<uint32_t>(y * 64 + x));
        }
    }
    unlockframe();
    presentframe();
    int32_t desktoppitch = 0;
    const uint8_t* desktop = dddesktoppixels(&desktoppitch);
    // The window's first and last pixels, (100, 50) and (100 + 63, 50 + 47), pin both position and
    // extent of the blit.
    EXPECT_EQ(pixelat(desktop, desktoppitch, 100, 50, 2), 0u);
    EXPECT_EQ(pixelat(desktop, desktoppitch, 163, 97, 2), static_cast<uint32_t>(47 * 64 + 63));
    // A lost surface: restored and blitted once more.
    ddloseall();
    // The first lock meets the lost surface and returns 0; the one after it succeeds, so a caller
    // loses one frame and can carry on.
    ASSERT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 0);
    ASSERT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1);
    setpixel(base, pitch, 0, 0, 2, 0x0BADu);
    unlockframe();
    // Only the visible surface is lost now. The drawing surface still holds the new pixel, so a
    // single presentframe must both restore and show it.
    ddsetlost(primarysurface, 1);
    presentframe();
    EXPECT_EQ(ddislost(primarysurface), DD_OK);
    EXPECT_EQ(pixelat(desktop, desktoppitch, 100, 50, 2), 0x0BADu);
}

TEST_F(Present, FullScreenConvertsIntoTheBackBufferAndFlips) {
    setmodes({{32, 16, 16}});
    ASSERT_EQ(openfullscreen(32, 16, 32), 1);
    ASSERT_EQ(disptype, 16);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // Red is x * 8 and blue 0x40. In 5-6-5 that becomes x << 11 and 0x40 >> 3 = 8, so
            // column 31 is expected as 0xF808.
            setpixel(memframe, memframepitch, x, y, 4, static_cast<uint32_t>(x * 8) << 16 | 0x40);
        }
    }
    ddsetstilldrawing(2);
    presentframe();
    ddsurfacedesc description{};
    // DirectDraw requires the size field to be set before a description is passed in.
    description.size = DDSURFACEDESC_SIZE;
    ASSERT_EQ(ddlock(primarysurface, nullptr, &description, DDLOCK_WAIT), DD_OK);
    const uint8_t* front = static_cast<const uint8_t*>(description.surface);
    for (int32_t x = 0; x < 32; ++x) {
        EXPECT_EQ(pixelat(front, description.pitch, x, 15, 2),
                  static_cast<uint32_t>(x << 11 | 0x40 >> 3));
    }
    ASSERT_EQ(ddunlock(primarysurface, description.surface), DD_OK);
    EXPECT_EQ(disptype, 16);
    // Lost while flipping: restored, the frame dropped.
    ddloseall();
    presentframe();
    EXPECT_EQ(ddislost(primarysurface), DD_OK);
    EXPECT_EQ(ddislost(backsurface), DD_OK);
}

TEST_F(Present, SuspendedPresentationLeavesTheScreenAlone) {
    setmodes({{64, 48, 32}});
    ASSERT_EQ(openfullscreen(64, 48, 32), 1);
    ASSERT_EQ(disptype, 0);
    mouseacquire = 1;
    keyboardacquire = 0;
    togglesuspend();
    // The state holds the display type from before the suspend, here 0. Zero therefore means
    // suspended, and SUSPEND_NONE has to be a different value.
    EXPECT_EQ(suspendstate, 0);
    EXPECT_EQ(disptype, 32);
    ASSERT_NE(memframe, nullptr);
    // Bit 1 stands for the mouse and, as the next test shows, bit 2 for the keyboard. Both are
    // switched off while suspended and put back from here.
    EXPECT_EQ(savedacquire, 1);
    EXPECT_EQ(mouseacquire, 0);
    EXPECT_EQ(keyboardacquire, 0);
    uint8_t* base = nullptr;
    ASSERT_EQ(lockframe(&base, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(base, memframe) << "the memory frame even in full screen";
    EXPECT_EQ(clearframe(0x123456u), 1);
    const int32_t changes = ddscreenchanges();
    presentframe();
    EXPECT_EQ(ddscreenchanges(), changes);
    // Presenting does nothing while suspended, not even dropping the lock. Resuming has to clear
    // it, since the memory frame it refers to goes away.
    EXPECT_EQ(framelocked, 1);
    togglesuspend();
    EXPECT_EQ(framelocked, 0) << "the lock did not outlive its frame";
    EXPECT_EQ(suspendstate, SUSPEND_NONE);
    EXPECT_EQ(disptype, 0);
    EXPECT_EQ(memframe, nullptr);
    EXPECT_EQ(mouseacquire, 1);
    EXPECT_EQ(keyboardacquire, 0);
    presentframe();
    EXPECT_GT(ddscreenchanges(), changes);
}

TEST_F(Present, SuspendKeepsAMemoryFrameThatIsThere) {
    ASSERT_EQ(openwindowed(16, 64, 48, 32), 1);
    ASSERT_EQ(disptype, 16);
    uint8_t* frame = memframe;
    mouseacquire = 0;
    keyboardacquire = 1;
    togglesuspend();
    // The saved type is 16 here, which tells resuming that the memory frame existed before and
    // must be kept.
    EXPECT_EQ(suspendstate, 16);
    EXPECT_EQ(savedacquire, 2);
    togglesuspend();
    EXPECT_EQ(disptype, 16);
    EXPECT_EQ(memframe, frame);
    EXPECT_EQ(keyboardacquire, 1);
    EXPECT_EQ(mouseacquire, 0);
}

TEST_F(Present, SuspendWithoutMemoryChangesNothing) {
    ASSERT_EQ(openwindowed(16, 64, 48, 16), 1);
    mouseacquire = 1;
    keyboardacquire = 1;
    // This window has no memory frame, so suspending needs one. When that allocation fails, the
    // input flags must not have been touched either.
    sysarmfault(VIDEOFAULT_ALLOC, 1, 0, 1);
    togglesuspend();
    EXPECT_EQ(suspendstate, SUSPEND_NONE);
    EXPECT_EQ(disptype, 0);
    EXPECT_EQ(memframe, nullptr);
    EXPECT_EQ(mouseacquire, 1);
    EXPECT_EQ(keyboardacquire, 1);
}

} // namespace
