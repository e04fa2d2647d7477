// Re-sizing the windowed drawing area: the memory frame keeps its top-left picture.
#include "videofixture.h"

namespace {

class Resize : public videotest {
  protected:
    // Adding 1 keeps each value above zero, because zero marks area new to the frame. For 8 bits
    // the result runs from 1 to 255: the value 255 gives 0 + 1 = 1.
    static uint32_t picture(int32_t x, int32_t y, int32_t bytes) {
        const uint32_t value = static_cast<uint32_t>(y * 1000 + x + 1);
        return bytes == 4 ? value : (value % 255) + 1;
    }
    static void paint(int32_t width, int32_t height, int32_t bytes) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                setpixel(memframe, memframepitch, x, y, bytes, picture(x, y, bytes));
            }
        }
    }
    // The frame holds the old picture where both sizes overlap, zero elsewhere.
    static void expectkept(int32_t oldwidth, int32_t oldheight, int32_t bytes) {
        for (int32_t y = 0; y < dispheight; ++y) {
            for (int32_t x = 0; x < dispwidth; ++x) {
                const uint32_t expected = x < oldwidth && y < oldheight ? picture(x, y, bytes) : 0;
                ASSERT_EQ(pixelat(memframe, memframepitch, x, y, bytes), expected)
                    << x << ", " << y;
            }
        }
    }
    // Locking is used just to have the surface describe itself, and the lock is released before
    // returning so that later frames can use the surface.
    static int32_t surfacewidth(ddsurface* surface, int32_t* height) {
        ddsurfacedesc description{};
        description.size = DDSURFACEDESC_SIZE;
        EXPECT_EQ(ddlock(surface, nullptr, &description, DDLOCK_WAIT), DD_OK);
        EXPECT_EQ(ddunlock(surface, description.surface), DD_OK);
        *height = description.height;
        return description.width;
    }
};

TEST_F(Resize, EnlargeShrinkAndRestoreKeepThePicture) {
    for (const int32_t bits : {32, 8}) {
        SCOPED_TRACE(bits);
        const int32_t bytes = bits / 8;
        // The 8-bit frame gets a 16-bit desktop because on an 8-bit one it would need no
        // conversion, and so would have no memory frame to keep.
        ASSERT_EQ(openwindowed(bits == 8 ? 16 : 32, 640, 480, bits), 1);
        ASSERT_NE(memframe, nullptr);
        paint(640, 480, bytes);
        ASSERT_EQ(resizeframe(800, 600), 1);
        EXPECT_EQ(dispwidth, 800);
        EXPECT_EQ(dispheight, 600);
        EXPECT_EQ(memframepitch, 800 * bytes);
        int32_t height = 0;
        EXPECT_EQ(surfacewidth(backsurface, &height), 800);
        EXPECT_EQ(height, 600);
        expectkept(640, 480, bytes);
        ASSERT_EQ(resizeframe(320, 200), 1);
        EXPECT_EQ(memframepitch, 320 * bytes);
        expectkept(320, 200, bytes);
        // Restored from minimised at the same size: a new surface, the same picture.
        ddsurface* old = backsurface;
        ASSERT_EQ(resizeframe(320, 200), 1);
        // The old pointer serves only as a handle to ask about; its surface must not be drawn to
        // any more.
        EXPECT_EQ(ddislost(old), DDERR_INVALIDOBJECT) << "the old surface is released";
        EXPECT_NE(backsurface, nullptr);
        expectkept(320, 200, bytes);
        // Wider but shorter, then narrower but taller.
        ASSERT_EQ(resizeframe(400, 100), 1);
        expectkept(320, 100, bytes);
        // After 400 x 100 just 100 rows are left, so growing to 300 rows must give zeros below
        // them and not bring back older pixels.
        ASSERT_EQ(resizeframe(100, 300), 1);
        expectkept(100, 100, bytes);
        releasedirectdraw();
    }
}

TEST_F(Resize, OutOfMemoryKeepsFrameSizeAndSurfaceInAgreement) {
    ASSERT_EQ(openwindowed(32, 64, 48, 32), 1);
    paint(64, 48, 4);
    uint8_t* frame = memframe;
    // The failure hits the new memory frame. Size, pitch (64 * 4 = 256) and surface must all stay
    // old together, otherwise later frames would use a width that one of them lacks.
    sysarmfault(VIDEOFAULT_ALLOC, 1, 0, 1);
    EXPECT_EQ(resizeframe(128, 96), 0);
    EXPECT_EQ(memframe, frame);
    EXPECT_EQ(memframepitch, 256);
    EXPECT_EQ(dispwidth, 64);
    EXPECT_EQ(dispheight, 48);
    int32_t height = 0;
    EXPECT_EQ(surfacewidth(backsurface, &height), 64);
    EXPECT_EQ(height, 48);
    expectkept(64, 48, 4);
    // Frames go on at the old size.
    uint8_t* base = nullptr;
    int32_t width = 0;
    ASSERT_EQ(lockframe(&base, nullptr, &width, nullptr), 1);
    EXPECT_EQ(width, 64);
    unlockframe();
    presentframe();
}

TEST_F(Resize, SurfaceThatCannotBeMadeLeavesNoDrawingSurface) {
    ASSERT_EQ(openwindowed(32, 64, 48, 32), 1);
    paint(64, 48, 4);
    // Unlike a failed allocation, a failed surface still returns 1: the memory frame has its new
    // size and keeps 64 x 40 pixels, but backsurface is null.
    sysarmfault(DDFAULT_CREATESURFACE, static_cast<int32_t>(0x887600ADu), 0, 1);
    EXPECT_EQ(resizeframe(80, 40), 1);
    EXPECT_EQ(backsurface, nullptr);
    EXPECT_EQ(dispwidth, 80);
    expectkept(64, 40, 4);
}

TEST_F(Resize, WithoutMemoryFrameOnlyTheSurfaceIsMade) {
    ASSERT_EQ(openwindowed(16, 64, 48, 16), 1);
    ASSERT_EQ(memframe, nullptr);
    ASSERT_EQ(resizeframe(90, 30), 1);
    int32_t height = 0;
    EXPECT_EQ(surfacewidth(backsurface, &height), 90);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(memframe, nullptr);
}

TEST_F(Resize, FullScreenIsLeftAlone) {
    setmodes({{64, 48, 32}});
    ASSERT_EQ(openfullscreen(64, 48, 32), 1);
    // The same pointer afterwards proves that the refusal comes before anything is released.
    ddsurface* back = backsurface;
    EXPECT_EQ(resizeframe(80, 40), 0);
    EXPECT_EQ(backsurface, back);
    EXPECT_EQ(dispwidth, 64);
}

} // namespace
