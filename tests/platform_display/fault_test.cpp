// Fault points: every operation that can be made to fail returns the armed code for exactly
// the chosen calls, creations hand out no object, and a failed operation changes nothing.
#include <functional>

#include "displayfixture.h"

namespace {

// Arms fault points with sysarmfault and checks what the display calls return and what they leave
// behind. SetUp builds a chain, an offscreen surface, a clipper and a palette, so that every
// operation has something to act on. One test runs a table of repeatable calls through the same
// arming steps; the others look at the picture, the locks and the flip order after a failure, and
// at which points a display reset disarms. TearDown disarms all points before the base teardown.
class DisplayFault : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // This must come first because it fills in device, which the later creations use. The
        // 8-bit mode goes with the 256-entry palette that is later set on the front surface.
        front = makechain(&device, 320, 200, 8, 1);
        back = backbuffer(front);
        offscreen = makeoffscreen(device, 8, 8);
        ASSERT_EQ(ddcreateclipper(device, 0, &clipper), DD_OK);
        ASSERT_EQ(ddsetclipperwindow(clipper, 0, testwindowhandle()), DD_OK);
        entries.assign(256, ddpaletteentry{1, 2, 3, 0});
        ASSERT_EQ(ddcreatepalette(device, DDPCAPS_8BIT, entries.data(), &palette), DD_OK);
    }
    void TearDown() override {
        // Resetting the display disarms only its own points, so a fault armed for another range
        // would otherwise reach the next test.
        sysresetfaults();
        DisplayTest::TearDown();
    }

    dddevice* device = nullptr;
    ddsurface* front = nullptr;
    ddsurface* back = nullptr;
    ddsurface* offscreen = nullptr;
    ddclipperobject* clipper = nullptr;
    ddpaletteobject* palette = nullptr;
    std::vector<ddpaletteentry> entries;
    // Kept in the fixture because a context whose release was refused must survive until a later
    // call of the same case.
    dddc* heldcontext = nullptr;
};

// The nonzero result asks for the enumeration to go on; the modes themselves are not examined.
int32_t keepgoing(const ddsurfacedesc*, void*) {
    return 1;
}

TEST_F(DisplayFault, EachPointFailsItsOperationOnTheChosenCalls) {
    // Each call undoes what it made when it succeeds, so it can run again.
    struct faultcase {
        int32_t point;
        const char* name;
        std::function<int32_t()> call;
    };
    const std::vector<faultcase> cases = {
        {DDFAULT_CREATE, "create",
         [&] {
             // The pointer starts as a non-null dummy that is never dereferenced. A failed
             // creation must therefore write null itself, which a pointer starting as null could
             // not show.
             dddevice* made = reinterpret_cast<dddevice*>(this);
             const int32_t result = ddcreate(&made);
             EXPECT_EQ(made != nullptr, result == DD_OK);
             // Returning the release's result makes a failed clean-up count as a failed call.
             return result == DD_OK ? ddrelease(made) : result;
         }},
        {DDFAULT_SETCOOPERATIVELEVEL, "cooperative level",
         [&] { return ddsetcooperativelevel(device, testwindowhandle(), 0x11); }},
        {DDFAULT_SETDISPLAYMODE, "display mode",
         [&] { return ddsetdisplaymode(device, 320, 200, 8); }},
        {DDFAULT_ENUMDISPLAYMODES, "enumerate",
         [&] { return ddenumdisplaymodes(device, 0, nullptr, nullptr, keepgoing); }},
        {DDFAULT_CREATESURFACE, "create surface",
         [&] {
             ddsurfacedesc d = describe(7, DDSCAPS_OFFSCREENPLAIN);
             d.width = d.height = 4;
             ddsurface* made = reinterpret_cast<ddsurface*>(this);
             const int32_t result = ddcreatesurface(device, &d, &made);
             EXPECT_EQ(made != nullptr, result == DD_OK);
             return result == DD_OK ? ddreleasesurface(made) : result;
         }},
        {DDFAULT_GETATTACHEDSURFACE, "attached surface",
         [&] {
             ddsurface* attached = nullptr;
             return ddgetattachedsurface(front, DDSCAPS_BACKBUFFER, &attached);
         }},
        {DDFAULT_GETPIXELFORMAT, "pixel format",
         [&] {
             ddpixelformat format{};
             format.size = DDPIXELFORMAT_SIZE;
             return ddgetpixelformat(front, &format);
         }},
        {DDFAULT_LOCK, "lock",
         [&] {
             ddsurfacedesc d = describe(0, 0);
             const int32_t result = ddlock(back, nullptr, &d, DDLOCK_WAIT);
             // The unlock is needed for the case to be repeatable, and because later cases flip
             // and fill the same back buffer.
             return result == DD_OK ? ddunlock(back, d.surface) : result;
         }},
        {DDFAULT_FLIP, "flip", [&] { return ddflip(front, nullptr, DDFLIP_WAIT); }},
        {DDFAULT_BLT, "blt",
         [&] {
             // With everything but the size zero, this fills the whole back buffer with colour
             // value 0, and no source surface is needed.
             ddbltfx fx{};
             fx.size = DDBLTFX_SIZE;
             return ddblt(back, nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
         }},
        {DDFAULT_ISLOST, "is lost", [&] { return ddislost(front); }},
        {DDFAULT_RESTORE, "restore", [&] { return ddrestore(front); }},
        {DDFAULT_GETDC, "get dc",
         [&] {
             dddc* dc = nullptr;
             const int32_t result = ddgetdc(offscreen, &dc);
             return result == DD_OK ? ddreleasedc(offscreen, dc) : result;
         }},
        {DDFAULT_RELEASEDC, "release dc",
         [&] {
             // A refused release leaves the context out; the next call releases it.
             if (!heldcontext) {
                 // A new context is taken only when none is held. After a refused release the next
                 // call skips this step and tries again with the same context.
                 EXPECT_EQ(ddgetdc(offscreen, &heldcontext), DD_OK);
             }
             const int32_t result = ddreleasedc(offscreen, heldcontext);
             if (result == DD_OK) {
                 heldcontext = nullptr;
             }
             return result;
         }},
        {DDFAULT_SETCLIPPER, "set clipper", [&] { return ddsetclipper(offscreen, clipper); }},
        {DDFAULT_SETPALETTE, "set palette", [&] { return ddsetpalette(front, palette); }},
        {DDFAULT_CREATECLIPPER, "create clipper",
         [&] {
             ddclipperobject* made = reinterpret_cast<ddclipperobject*>(this);
             const int32_t result = ddcreateclipper(device, 0, &made);
             EXPECT_EQ(made != nullptr, result == DD_OK);
             return result == DD_OK ? ddreleaseclipper(made) : result;
         }},
        {DDFAULT_SETCLIPPERWINDOW, "clipper window",
         [&] { return ddsetclipperwindow(clipper, 0, testwindowhandle()); }},
        {DDFAULT_GETCLIPLIST, "clip list",
         [&] {
             // A null buffer makes this the size query, which is enough to reach the fault point.
             uint32_t size = 0;
             return ddgetcliplist(clipper, nullptr, nullptr, &size);
         }},
        {DDFAULT_CREATEPALETTE, "create palette",
         [&] {
             ddpaletteobject* made = reinterpret_cast<ddpaletteobject*>(this);
             const int32_t result = ddcreatepalette(device, DDPCAPS_8BIT, entries.data(), &made);
             EXPECT_EQ(made != nullptr, result == DD_OK);
             return result == DD_OK ? ddreleasepalette(made) : result;
         }},
        {DDFAULT_SETENTRIES, "set entries",
         [&] { return ddsetentries(palette, 0, 0, 256, entries.data()); }},
        {DDFAULT_FLIPTOGDISURFACE, "flip to gdi", [&] { return ddfliptogdisurface(device); }},
    };
    // Every point of the display's range has its case, in order.
    ASSERT_EQ(static_cast<int32_t>(cases.size()), DDFAULT_END - SYSFAULT_DISPLAYBASE);
    // The position in the table matters: case i must belong to the point at the base plus i, so a
    // new point needs its case at the matching place.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const faultcase& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.point, SYSFAULT_DISPLAYBASE + static_cast<int32_t>(i));
        // Each case gets its own code, for example 0x88769003 for case 3, so an error from
        // elsewhere cannot pass for the armed one. The sum is made unsigned because the value does
        // not fit a positive int32_t.
        const auto code = static_cast<int32_t>(0x88769000u + static_cast<uint32_t>(i));
        // The call must succeed before anything is armed, or the results below would prove nothing
        // about the fault.
        ASSERT_EQ(c.call(), DD_OK);
        // Once, after one good call.
        ASSERT_EQ(sysarmfault(c.point, code, 1, 1), 0);
        // Armed with one call to let through and one to fail, the point gives success, the code,
        // then success again without being disarmed.
        EXPECT_EQ(c.call(), DD_OK);
        EXPECT_EQ(c.call(), code);
        EXPECT_EQ(c.call(), DD_OK);
        // Every call until disarmed.
        ASSERT_EQ(sysarmfault(c.point, code, 0, -1), 0);
        // With no calls to let through and a count of -1, the fault does not run out.
        EXPECT_EQ(c.call(), code);
        EXPECT_EQ(c.call(), code);
        // One failure from the first arming and two from the second: arming a point again does not
        // restart its count.
        EXPECT_EQ(sysfaultstaken(c.point), 3);
        // A zero code and count disarm this one point, and the call must then work again.
        ASSERT_EQ(sysarmfault(c.point, 0, 0, 0), 0);
        EXPECT_EQ(c.call(), DD_OK);
    }
}

TEST_F(DisplayFault, FailedPrimaryCreationLeavesThePreviousPictureAlone) {
    // A known value is drawn and flipped to the front, so there is a picture that the failed
    // creation could damage.
    drawon(back, [](uint8_t* p, int32_t) { p[0] = 9; });
    ASSERT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
    const std::vector<uint32_t> before = readback(0, 0, 1, 1);
    // Comparing this count as well catches a screen change that leaves pixel (0, 0) with its old
    // value.
    const int32_t changes = ddscreenchanges();
    ASSERT_EQ(sysarmfault(DDFAULT_CREATESURFACE, DDERR_OUTOFMEMORY, 0, 1), 0);
    // This is the same kind of description that makechain uses, so success would have made a new
    // front surface with one back buffer.
    ddsurfacedesc d = describe(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x218);
    d.backbuffercount = 1;
    ddsurface* made = nullptr;
    EXPECT_EQ(ddcreatesurface(device, &d, &made), DDERR_OUTOFMEMORY);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(readback(0, 0, 1, 1), before);
    EXPECT_EQ(ddscreenchanges(), changes);
}

TEST_F(DisplayFault, FailedLockAndFlipLeaveTheSurfacesUsable) {
    // A failed lock must not leave the surface locked, nor a failed flip turn the chain.
    drawon(back, [](uint8_t* p, int32_t) { p[0] = 7; });
    ddsurfacedesc d = describe(0, 0);
    ASSERT_EQ(sysarmfault(DDFAULT_LOCK, DDERR_SURFACELOST, 0, 1), 0);
    EXPECT_EQ(ddlock(back, nullptr, &d, DDLOCK_WAIT), DDERR_SURFACELOST);
    // Had the failed lock kept the surface locked, this unlock would succeed instead of reporting
    // that there is no lock.
    EXPECT_EQ(ddunlock(back, nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(sysarmfault(DDFAULT_FLIP, DDERR_WASSTILLDRAWING, 0, 1), 0);
    EXPECT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DDERR_WASSTILLDRAWING);
    // Still finding 7 in the back buffer shows that the failed flip did not swap the surfaces; the
    // writer here only reads.
    drawon(back, [](uint8_t* p, int32_t) { EXPECT_EQ(p[0], 7); });
    ASSERT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
    // After a flip that succeeds, the 7 must have moved to the front, so the chain still turns.
    drawon(front, [](uint8_t* p, int32_t) { EXPECT_EQ(p[0], 7); });
}

TEST_F(DisplayFault, ResetDisarmsOnlyTheDisplaysPoints) {
    // Both points are armed without limit, so only a disarming can stop them.
    ASSERT_EQ(sysarmfault(DDFAULT_LOCK, DDERR_SURFACELOST, 0, -1), 0);
    ASSERT_EQ(sysarmfault(SYSFAULT_INPUTBASE, -5, 0, -1), 0);
    ddresetdisplay();
    ASSERT_EQ(ddsetdesktopdepth(64, 48, 32), DD_OK);
    // The test goes on with a new device and surface, not with those the fixture made before the
    // reset.
    dddevice* fresh = opendevice();
    ddsurface* surface = makeoffscreen(fresh, 4, 4);
    ddsurfacedesc d = describe(0, 0);
    EXPECT_EQ(ddlock(surface, nullptr, &d, DDLOCK_WAIT), DD_OK);
    // No input operation is run here, so the fault is taken directly; getting -5 shows that the
    // point outside the display's range is still armed.
    EXPECT_EQ(systakefault(SYSFAULT_INPUTBASE), -5);
}

} // namespace
