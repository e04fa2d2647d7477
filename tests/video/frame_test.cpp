// The frame interface: lockframe, unlockframe and clearframe by depth and by where the frame
// lives, with lost and busy surfaces.
#include "draw/drawtarget.h"
#include "videofixture.h"

namespace {

class Frame : public videotest {};

// The top bit is set, so the value is negative as an int32_t, the form of a failing HRESULT.
constexpr int32_t FAILCODE = static_cast<int32_t>(0x887600ABu);

TEST_F(Frame, MemoryFrameLockGivesTheFrameAndTheDrawingTarget) {
    // The first argument is the depth of the desktop, the last that of the frame.
    ASSERT_EQ(openwindowed(32, 64, 48, 32), 1);
    uint8_t* base = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_EQ(lockframe(&base, &pitch, &width, &height), 1);
    EXPECT_EQ(base, memframe);
    // 64 pixels of 4 bytes, with no padding between the rows.
    EXPECT_EQ(pitch, 256);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_EQ(framelocked, 1);
    EXPECT_EQ(framebase, memframe);
    EXPECT_EQ(framepitch, 256);
    EXPECT_EQ(framewidth, 64);
    EXPECT_EQ(frameheight, 48);
    // Twice in a row works and leaves it locked once.
    ASSERT_EQ(lockframe(&base, &pitch, &width, &height), 1);
    // A single unlock is enough after two locks, as locks are not counted; a further unlock does
    // nothing.
    unlockframe();
    EXPECT_EQ(framelocked, 0);
    EXPECT_EQ(framebase, nullptr) << "no drawing once unlocked";
    unlockframe();
    EXPECT_EQ(framelocked, 0);
}

TEST_F(Frame, SurfaceLockGivesTheSurfaceAndUnlocksIt) {
    setmodes({{320, 240, 32}});
    ASSERT_EQ(openfullscreen(320, 240, 32), 1);
    uint8_t* base = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1);
    EXPECT_EQ(base, surfacedesc.surface);
    // The surface may pad its rows, so 1280 bytes is only the least the pitch can be.
    EXPECT_GE(pitch, 320 * 4);
    EXPECT_EQ(framebase, base);
    EXPECT_EQ(framewidth, 320);
    ASSERT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1) << "a second lock unlocks first";
    unlockframe();
    // The surface is free again: another lock of it succeeds.
    ddsurfacedesc description{};
    description.size = DDSURFACEDESC_SIZE;
    // Goes round lockframe to the surface itself, which shows that one unlockframe released it
    // although it was locked twice.
    EXPECT_EQ(ddlock(backsurface, nullptr, &description, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(ddunlock(backsurface, description.surface), DD_OK);
}

TEST_F(Frame, FramesThatAreNotThirtyTwoBitsGiveNoDrawingTarget) {
    for (const int32_t bits : {8, 16}) {
        ASSERT_EQ(openwindowed(bits, 64, 48, bits), 1);
        // 0 means that no conversion is needed: the frame is the surface itself.
        ASSERT_EQ(disptype, 0);
        uint8_t* base = nullptr;
        ASSERT_EQ(lockframe(&base, nullptr, nullptr, nullptr), 1);
        // The caller still gets the address and may write pixels itself; only the drawing target,
        // which takes 32-bit pixels, stays empty.
        EXPECT_NE(base, nullptr);
        EXPECT_EQ(framebase, nullptr) << bits;
        EXPECT_EQ(framewidth, 0) << bits;
        unlockframe();
        // Closes the display so that the next depth can open its own.
        releasedirectdraw();
    }
}

TEST_F(Frame, LostSurfaceFailsTheLockUntilRestored) {
    setmodes({{320, 240, 16}});
    ASSERT_EQ(openfullscreen(320, 240, 16), 1);
    ddloseall();
    // Values no lock would give, so that a failed lock which still wrote its outputs would show.
    uint8_t* base = reinterpret_cast<uint8_t*>(0x1);
    int32_t pitch = -7;
    // A lock that meets a lost surface restores it but still returns 0, so the caller succeeds
    // only on its next try.
    EXPECT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 0);
    EXPECT_EQ(base, reinterpret_cast<uint8_t*>(0x1));
    EXPECT_EQ(pitch, -7);
    EXPECT_EQ(framelocked, 0);
    EXPECT_EQ(ddislost(primarysurface), DD_OK) << "restored by the failed lock";
    EXPECT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1);
    unlockframe();
    // A restore that fails leaves the frame unlockable for now.
    ddloseall();
    // Fails the first restore only. The lock after that restores the surfaces and returns 0, and
    // the third one succeeds.
    sysarmfault(DDFAULT_RESTORE, FAILCODE, 0, 1);
    EXPECT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 0);
    EXPECT_EQ(ddislost(backsurface), DDERR_SURFACELOST);
    EXPECT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 0) << "this one restores them";
    EXPECT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1);
    unlockframe();
}

TEST_F(Frame, StillDrawingIsWaitedOutAndOtherLockFailuresGiveZero) {
    ASSERT_EQ(openwindowed(16, 64, 48, 16), 1);
    // The lock has to outlast three still-drawing answers, which do not count as failures.
    ddsetstilldrawing(3);
    uint8_t* base = nullptr;
    EXPECT_EQ(lockframe(&base, nullptr, nullptr, nullptr), 1);
    unlockframe();
    sysarmfault(DDFAULT_LOCK, FAILCODE, 0, 1);
    EXPECT_EQ(lockframe(&base, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(framelocked, 0);
}

TEST_F(Frame, ClearMemoryFrameStoresTheWordUnchanged) {
    ASSERT_EQ(openwindowed(32, 61, 3, 32), 1);
    // 183 pixels, taken up to 184; the 16 slack bytes behind them stay.
    std::memset(memframe, 0xEE, 184 * 4 + 16);
    EXPECT_EQ(clearframe(0x00FF0000u), 1);
    for (int32_t i = 0; i < 184; ++i) {
        // With pitch 0 and row 0, x runs over the whole frame as one line of pixels.
        ASSERT_EQ(pixelat(memframe, 0, i, 0, 4), 0x00FF0000u) << i;
    }
    EXPECT_EQ(memframe[184 * 4], 0xEE);
    releasedirectdraw();
    // An 8-bit memory frame gets the word, not the byte repeated.
    ASSERT_EQ(openwindowed(32, 10, 3, 8), 1);
    ASSERT_NE(memframe, nullptr);
    EXPECT_EQ(clearframe(5), 1);
    for (int32_t i = 0; i < 32; ++i) {
        // The word 5 is stored low byte first as 05 00 00 00, so only every fourth byte is 5.
        EXPECT_EQ(memframe[i], (i & 3) == 0 ? 5 : 0) << i;
    }
}

struct surfaceclearcase {
    int32_t bits;
    int32_t width;
    uint32_t value;
    std::vector<uint8_t> pixel; // the bytes of one pixel
};

// Only the low bytes of the value count: 0x1234 on 8 bits fills with 0x34. Most rows are not a
// multiple of four bytes, such as 7 pixels of 24 bits with 21, so the end of the row needs care as
// well.
TEST_F(Frame, ClearLockedSurfaceRepeatsThePixelOverEveryRow) {
    const surfaceclearcase cases[] = {
        {16, 7, 0x12345678u, {0x78, 0x56}},
        {8, 5, 0x1234u, {0x34}},
        {8, 13, 0xABu, {0xAB}},
        {24, 7, 0x00112233u, {0x33, 0x22, 0x11}},
        {24, 4, 0x00112233u, {0x33, 0x22, 0x11}},
        {32, 3, 0x80FF0102u, {0x02, 0x01, 0xFF, 0x80}},
    };
    for (const surfaceclearcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, width " << c.width);
        // A 32-bit frame is a surface only in full screen at 32 bits.
        if (c.bits == 32) {
            setmodes({{c.width, 5, 32}});
            ASSERT_EQ(openfullscreen(c.width, 5, 32), 1);
        } else {
            ASSERT_EQ(openwindowed(c.bits, c.width, 5, c.bits), 1);
        }
        ASSERT_EQ(disptype, 0);
        uint8_t* base = nullptr;
        int32_t pitch = 0;
        ASSERT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1);
        const size_t row = c.pixel.size() * static_cast<size_t>(c.width);
        // Fills the padding too, so that a clear running past the row shows up in the second loop
        // below.
        for (int32_t y = 0; y < 5; ++y) {
            std::memset(base + y * pitch, 0xEE, static_cast<size_t>(pitch));
        }
        // The frame is locked here, so the clear writes through the locked address;
        // ColourFillWhenNotLocked covers the other way.
        EXPECT_EQ(clearframe(c.value), 1);
        for (int32_t y = 0; y < 5; ++y) {
            for (size_t i = 0; i < row; ++i) {
                ASSERT_EQ(base[y * pitch + i], c.pixel[i % c.pixel.size()]) << y << " " << i;
            }
            // Padding behind the row is left alone.
            for (size_t i = row; i < static_cast<size_t>(pitch); ++i) {
                ASSERT_EQ(base[y * pitch + i], 0xEE) << y << " " << i;
            }
        }
        unlockframe();
        releasedirectdraw();
    }
}

TEST_F(Frame, ClearOfTheSurfaceInTheDesktopsFormatStaysInsideIt) {
    // The memory frame could not be made: the 32-bit frame is the 16-bit surface.
    sysarmfault(VIDEOFAULT_ALLOC, 1, 0, 1);
    ASSERT_EQ(openwindowed(16, 9, 4, 32), 1);
    ASSERT_EQ(disptype, 0);
    uint8_t* base = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1);
    EXPECT_EQ(framebase, nullptr) << "drawing 32-bit pixels would overrun it";
    EXPECT_EQ(clearframe(0xAAAA5555u), 1);
    // The last pixel of the last row, holding the low 16 bits of the value.
    EXPECT_EQ(pixelat(base, pitch, 8, 3, 2), 0x5555u);
    unlockframe();
}

TEST_F(Frame, ColourFillWhenNotLocked) {
    ASSERT_EQ(openwindowed(16, 8, 4, 16), 1);
    EXPECT_EQ(clearframe(0x1234u), 1);
    uint8_t* base = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(lockframe(&base, &pitch, nullptr, nullptr), 1);
    // Checks the far corner, so the fill must have covered the full width and height.
    EXPECT_EQ(pixelat(base, pitch, 7, 3, 2), 0x1234u);
    unlockframe();
}

TEST_F(Frame, ColourFillRetriesAreBounded) {
    ASSERT_EQ(openwindowed(16, 8, 4, 16), 1);
    // Another failure: three more tries, then 0.
    sysarmfault(DDFAULT_BLT, FAILCODE, 0, -1);
    EXPECT_EQ(clearframe(1), 0);
    EXPECT_EQ(sysfaultstaken(DDFAULT_BLT), 4);
    sysresetfaults();
    // Three failures use up all but the last try, which succeeds.
    sysarmfault(DDFAULT_BLT, FAILCODE, 0, 3);
    EXPECT_EQ(clearframe(1), 1);
    // A lost surface is restored and filled again.
    sysresetfaults();
    ddloseall();
    EXPECT_EQ(clearframe(0x4321u), 1);
    EXPECT_EQ(ddislost(backsurface), DD_OK);
    // A restore that fails ends it with 0.
    ddloseall();
    sysarmfault(DDFAULT_RESTORE, FAILCODE, 0, 1);
    EXPECT_EQ(clearframe(1), 0);
    sysresetfaults();
    // Lets the first restore through and fails the second.
    sysarmfault(DDFAULT_RESTORE, FAILCODE, 1, 1);
    EXPECT_EQ(clearframe(1), 0) << "backsurface's restore failing";
    // A surface that stays lost although its restores succeed does not hang the clear.
    sysresetfaults();
    // Each restore succeeds while the fill keeps reporting the loss, so restoring and filling
    // again must have a limit too.
    sysarmfault(DDFAULT_BLT, DDERR_SURFACELOST, 0, -1);
    EXPECT_EQ(clearframe(1), 0);
}

TEST_F(Frame, AfterReleaseNothingHandsOutTheFreedFrame) {
    ASSERT_EQ(openwindowed(32, 64, 48, 32), 1);
    // The frame is still locked when the display is released, so the release itself has to clear
    // the lock and the drawing target.
    ASSERT_EQ(lockframe(nullptr, nullptr, nullptr, nullptr), 1);
    releasedirectdraw();
    EXPECT_EQ(framelocked, 0);
    EXPECT_EQ(framebase, nullptr);
    EXPECT_EQ(lockframe(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(clearframe(1), 0);
    // Nothing is checked here but that the call returns with no display open.
    presentframe();
}

} // namespace
