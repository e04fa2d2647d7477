// Injected failures: every operation that can be made to fail returns the chosen code for
// exactly the chosen calls, and creations leave no object behind.
#include <functional>

#include "displayfixture.h"

namespace {

// Injects failure codes by operation number and checks that each display call returns them on the
// expected calls and recovers afterwards. SetUp prepares a chain, an offscreen surface, a clipper
// and a palette, which the table of calls shares. Every case leaves these objects usable for the
// next one, since the loop runs each call several times. A second test checks that a failed
// surface creation leaves the screen as it was. TearDown clears the faults before the base
// teardown.
class faulttests : public displaytest {
  protected:
    void SetUp() override {
        displaytest::SetUp();
        // Fills in device as well as returning the front surface, so it has to run before the
        // other creations.
        front = makechain(&device, 320, 200, 8, 1);
        back = backbuffer(front);
        offscreen = makeoffscreen(device, 8, 8);
        ASSERT_EQ(ddcreateclipper(device, 0, &clipper), DD_OK);
        ASSERT_EQ(ddsetclipperwindow(clipper, 0, testwindowhandle()), DD_OK);
        // The set entries case passes 256 entries from this vector, so it must keep that length.
        entries.assign(256, ddpaletteentry{1, 2, 3, 0});
        ASSERT_EQ(ddcreatepalette(device, DDPCAPS_8BIT, entries.data(), &palette), DD_OK);
    }
    void TearDown() override {
        // Also covers a test that stops at a failed ASSERT while a fault is still armed.
        ddclearfaults();
        displaytest::TearDown();
    }

    dddevice* device = nullptr;
    ddsurface* front = nullptr;
    ddsurface* back = nullptr;
    ddsurface* offscreen = nullptr;
    ddclipperobject* clipper = nullptr;
    ddpaletteobject* palette = nullptr;
    std::vector<ddpaletteentry> entries;
};

// Returns nonzero so that the enumeration runs on; the case looks only at the final result.
int32_t keepgoing(const ddsurfacedesc*, void*) {
    return 1;
}

TEST_F(faulttests, EachOperationFailsWithTheInjectedCodeOnTheChosenCalls) {
    // Each call undoes what it made when it succeeds, so it can run again.
    struct faultcase {
        ddoperation op;
        const char* name;
        // The calls share one signature and reach the fixture's objects through the captured this,
        // so they must not outlive the test.
        std::function<int32_t()> call;
    };
    const std::vector<faultcase> cases = {
        {DDOP_CREATE, "create",
         [&] {
             // A non-null dummy, never dereferenced, so that the check below proves that a failed
             // creation writes null.
             dddevice* made = reinterpret_cast<dddevice*>(this);
             const int32_t result = ddcreate(&made);
             EXPECT_EQ(made != nullptr, result == DD_OK);
             // On success the new device is released at once, and a failed release shows up as the
             // result of the call.
             return result == DD_OK ? ddrelease(made) : result;
         }},
        {DDOP_SETCOOPERATIVELEVEL, "cooperative level",
         [&] { return ddsetcooperativelevel(device, testwindowhandle(), 0x11); }},
        {DDOP_SETDISPLAYMODE, "display mode",
         [&] { return ddsetdisplaymode(device, 320, 200, 8); }},
        {DDOP_ENUMDISPLAYMODES, "enumerate",
         [&] { return ddenumdisplaymodes(device, 0, nullptr, nullptr, keepgoing); }},
        {DDOP_CREATESURFACE, "create surface",
         [&] {
             ddsurfacedesc d = describe(7, DDSCAPS_OFFSCREENPLAIN);
             d.width = d.height = 4;
             // The same dummy start as for the device: on failure the surface pointer must be
             // overwritten with null.
             ddsurface* made = reinterpret_cast<ddsurface*>(this);
             const int32_t result = ddcreatesurface(device, &d, &made);
             EXPECT_EQ(made != nullptr, result == DD_OK);
             return result == DD_OK ? ddreleasesurface(made) : result;
         }},
        {DDOP_GETATTACHEDSURFACE, "attached surface",
         [&] {
             ddsurface* attached = nullptr;
             return ddgetattachedsurface(front, DDSCAPS_BACKBUFFER, &attached);
         }},
        {DDOP_GETPIXELFORMAT, "pixel format",
         [&] {
             ddpixelformat format{};
             format.size = DDPIXELFORMAT_SIZE;
             return ddgetpixelformat(front, &format);
         }},
        {DDOP_LOCK, "lock",
         [&] {
             ddsurfacedesc d = describe(0, 0);
             const int32_t result = ddlock(back, nullptr, &d, DDLOCK_WAIT);
             // Only a successful lock is undone; after an injected failure there is nothing to
             // unlock.
             return result == DD_OK ? ddunlock(back, d.surface) : result;
         }},
        {DDOP_FLIP, "flip", [&] { return ddflip(front, nullptr, DDFLIP_WAIT); }},
        {DDOP_BLT, "blt",
         [&] {
             ddbltfx fx{};
             fx.size = DDBLTFX_SIZE;
             // Source surface and both rectangles are null, so the fill covers the whole back
             // buffer, with the zero colour value left in fx.
             return ddblt(back, nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
         }},
        {DDOP_RESTORE, "restore", [&] { return ddrestore(front); }},
        {DDOP_GETDC, "get dc",
         [&] {
             dddc* dc = nullptr;
             const int32_t result = ddgetdc(offscreen, &dc);
             // The context is handed back at once, so the offscreen surface has none outstanding
             // when the next call asks for one.
             return result == DD_OK ? ddreleasedc(offscreen, dc) : result;
         }},
        {DDOP_SETCLIPPER, "set clipper", [&] { return ddsetclipper(offscreen, clipper); }},
        {DDOP_SETPALETTE, "set palette", [&] { return ddsetpalette(front, palette); }},
        {DDOP_CREATECLIPPER, "create clipper",
         [&] {
             ddclipperobject* made = reinterpret_cast<ddclipperobject*>(this);
             const int32_t result = ddcreateclipper(device, 0, &made);
             EXPECT_EQ(made != nullptr, result == DD_OK);
             return result == DD_OK ? ddreleaseclipper(made) : result;
         }},
        {DDOP_SETCLIPPERWINDOW, "clipper window",
         [&] { return ddsetclipperwindow(clipper, 0, testwindowhandle()); }},
        {DDOP_GETCLIPLIST, "clip list",
         [&] {
             // The list itself is not fetched; asking for its size is enough to meet the injected
             // fault.
             uint32_t size = 0;
             return ddgetcliplist(clipper, nullptr, nullptr, &size);
         }},
        {DDOP_CREATEPALETTE, "create palette",
         [&] {
             ddpaletteobject* made = reinterpret_cast<ddpaletteobject*>(this);
             const int32_t result = ddcreatepalette(device, DDPCAPS_8BIT, entries.data(), &made);
             EXPECT_EQ(made != nullptr, result == DD_OK);
             return result == DD_OK ? ddreleasepalette(made) : result;
         }},
        {DDOP_SETENTRIES, "set entries",
         [&] { return ddsetentries(palette, 0, 0, 256, entries.data()); }},
        {DDOP_FLIPTOGDISURFACE, "flip to gdi", [&] { return ddfliptogdisurface(device); }},
    };
    ASSERT_EQ(cases.size(), size_t(DDOP_COUNT)); // every operation has its case
    for (const faultcase& c : cases) {
        SCOPED_TRACE(c.name);
        // The operation number is part of the code, so operation 5 gives 0x88769005 and a code
        // meant for another operation would not match.
        const int32_t code = int32_t(0x88769000u + uint32_t(c.op));
        // A first run with no fault shows that the call works and can be repeated.
        ASSERT_EQ(c.call(), DD_OK);
        // One-shot after one good call.
        ASSERT_EQ(ddinjectfault(c.op, code, 1, 1), DD_OK);
        // The last two arguments let one call through and then fail one, so the middle result
        // alone is the code.
        EXPECT_EQ(c.call(), DD_OK);
        EXPECT_EQ(c.call(), code);
        EXPECT_EQ(c.call(), DD_OK);
        // Persistent until cleared.
        ASSERT_EQ(ddinjectfault(c.op, code, 0, -1), DD_OK);
        // A count of -1 keeps the fault going, so both calls fail until the faults are cleared.
        EXPECT_EQ(c.call(), code);
        EXPECT_EQ(c.call(), code);
        // Takes no operation, so it clears whatever is armed; the next call shows that the two
        // failures left nothing blocking.
        ddclearfaults();
        EXPECT_EQ(c.call(), DD_OK);
    }
    // DDOP_COUNT is one past the last operation and so must be refused as an index.
    EXPECT_EQ(ddinjectfault(DDOP_COUNT, -1, 0, 1), DDERR_INVALIDPARAMS);
}

TEST_F(faulttests, FailedPrimaryCreationLeavesThePreviousPictureAlone) {
    // The 9 reaches the screen with the flip, giving the later comparison a drawn picture.
    drawon(back, [](uint8_t* p, int32_t) { p[0] = 9; });
    ASSERT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
    const std::vector<uint32_t> before = readback(0, 0, 1, 1);
    ASSERT_EQ(ddinjectfault(DDOP_CREATESURFACE, DDERR_OUTOFMEMORY, 0, 1), DD_OK);
    // Describes a chain like the fixture's own, so the refused call is one that would have made a
    // new front surface.
    ddsurfacedesc d = describe(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x218);
    d.backbuffercount = 1;
    ddsurface* made = nullptr;
    EXPECT_EQ(ddcreatesurface(device, &d, &made), DDERR_OUTOFMEMORY);
    EXPECT_EQ(made, nullptr);
    // The screen is read again after the failure; the same pixel value means the old front surface
    // is still the one shown.
    EXPECT_EQ(readback(0, 0, 1, 1), before);
}

} // namespace
