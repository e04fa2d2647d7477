// Surfaces: lock and pitch, the desktop primary, flipping chains, lost and still-drawing
// results, device contexts, creation rules and release.
#include "displayfixture.h"

namespace {

using DisplaySurface = DisplayTest;

// Bytes per pixel differ from depth / 8 for one case only: 15 bits take 2 bytes.
struct depthcase {
    int32_t depth;
    int32_t bytes;
};

TEST_F(DisplaySurface, LockGivesPointerAndPaddedPitchAtEveryDepth) {
    for (const depthcase c : {depthcase{8, 1}, {15, 2}, {16, 2}, {24, 3}, {32, 4}}) {
        SCOPED_TRACE(c.depth);
        ASSERT_EQ(ddsetdesktopdepth(320, 200, c.depth), DD_OK);
        dddevice* device = opendevice();
        // A width of 30 gives rows of 30, 60, 60, 90 and 120 bytes over the five depths.
        ddsurface* surface = makeoffscreen(device, 30, 7);
        ddsurfacedesc description = describe(0, 0);
        ASSERT_EQ(ddlock(surface, nullptr, &description, DDLOCK_WAIT), DD_OK);
        EXPECT_NE(description.surface, nullptr);
        EXPECT_EQ(description.width, 30);
        EXPECT_EQ(description.height, 7);
        // The pitch has to be larger than the row, not merely as large, and a multiple of 8. At 32
        // bits the row of 120 bytes is already a multiple of 8 and must be padded all the same.
        // Code that steps by width instead of pitch therefore goes wrong at every depth.
        EXPECT_GT(description.pitch, 30 * c.bytes);
        EXPECT_EQ(description.pitch % 8, 0);
        EXPECT_EQ(static_cast<int32_t>(description.pixelformat.bitcount), c.bytes * 8);
        EXPECT_EQ(description.flags & (DDSD_PITCH | DDSD_SURFACEPOINTER),
                  DDSD_PITCH | DDSD_SURFACEPOINTER);
        // Every row, up to the padding, belongs to the surface (ASan watches the edges).
        uint8_t* pixels = static_cast<uint8_t*>(description.surface);
        for (int32_t y = 0; y < 7; ++y) {
            // Each row gets its own value over its full pitch, padding included, so row 6 is
            // filled with 0x46.
            std::memset(pixels + y * description.pitch, 0x40 + y,
                        static_cast<size_t>(description.pitch));
        }
        // Locks do not nest, and DDLOCK_WAIT does not wait for the holder: the second lock fails
        // at once and the first one stays valid.
        EXPECT_EQ(ddlock(surface, nullptr, &description, DDLOCK_WAIT), DDERR_SURFACEBUSY);
        ASSERT_EQ(ddunlock(surface, pixels), DD_OK);
        EXPECT_EQ(ddunlock(surface, pixels), DDERR_NOTLOCKED);

        ddsurfacedesc again = describe(0, 0);
        // The second lock must return the same memory with its contents kept, as the next two
        // checks show.
        ASSERT_EQ(ddlock(surface, nullptr, &again, 0), DD_OK);
        EXPECT_EQ(again.surface, pixels);
        // The last visible byte of the last row. At 32 bits that is byte 119 of row 6, which was
        // filled with 0x40 + 6.
        EXPECT_EQ(pixels[6 * again.pitch + 30 * c.bytes - 1], 0x46);
        // A null pointer is accepted by the unlock as well as the address that the lock returned.
        EXPECT_EQ(ddunlock(surface, nullptr), DD_OK);
    }
}

TEST_F(DisplaySurface, LockRefusesBadArguments) {
    dddevice* device = opendevice();
    ddsurface* surface = makeoffscreen(device, 8, 8);
    ddsurfacedesc description = describe(0, 0);
    // A wrong record size is refused, and the right one is put back so that each later call has
    // one fault only.
    description.size = 100;
    EXPECT_EQ(ddlock(surface, nullptr, &description, DDLOCK_WAIT), DDERR_INVALIDPARAMS);
    description.size = DDSURFACEDESC_SIZE;
    const rect32 part{0, 0, 4, 4};
    // Only the whole surface can be locked; a rectangle is refused even when it lies inside the
    // surface.
    EXPECT_EQ(ddlock(surface, &part, &description, DDLOCK_WAIT), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddlock(surface, nullptr, nullptr, DDLOCK_WAIT), DDERR_INVALIDPARAMS);
    // A null surface counts as a bad handle, so its error differs from the one for a null
    // description.
    EXPECT_EQ(ddlock(nullptr, nullptr, &description, DDLOCK_WAIT), DDERR_INVALIDOBJECT);
    // This succeeds only if none of the refused calls left the surface locked.
    ASSERT_EQ(ddlock(surface, nullptr, &description, DDLOCK_WAIT), DD_OK);
    int32_t other = 0;
    // An address that did not come from the lock is refused and the lock stays in place, so the
    // correct unlock after it still works.
    EXPECT_EQ(ddunlock(surface, &other), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddunlock(surface, description.surface), DD_OK);
}

TEST_F(DisplaySurface, WindowedPrimaryIsTheDesktop) {
    dddevice* device = opendevice();
    ddsurface* primary = makeprimary(device);
    ddsurface* offscreen = makeoffscreen(device, 16, 16);
    int32_t desktoppitch = 0;
    uint8_t* desktop = dddesktoppixels(&desktoppitch);

    ddsurfacedesc description = describe(0, 0);
    ASSERT_EQ(ddlock(primary, nullptr, &description, DDLOCK_WAIT), DD_OK);
    // The lock hands out the desktop memory itself and not a copy, with the pitch and size of the
    // desktop.
    EXPECT_EQ(description.surface, desktop);
    EXPECT_EQ(description.pitch, desktoppitch);
    EXPECT_EQ(description.width, 800);
    EXPECT_EQ(description.height, 600);
    setword(static_cast<uint8_t*>(description.surface), description.pitch, 700, 500, 0x00ABCDEF);
    const int32_t before = ddscreenchanges();
    ASSERT_EQ(ddunlock(primary, description.surface), DD_OK);
    // The unlock is what reports the drawing to the screen, as exactly one change.
    EXPECT_EQ(ddscreenchanges(), before + 1);
    EXPECT_EQ(readback(700, 500, 1, 1)[0], 0x00ABCDEFu);

    // Off-screen surfaces are not on the screen.
    drawon(offscreen, [](uint8_t*, int32_t) {});
    // The count has not moved since the primary was unlocked, so drawing off the screen reports
    // nothing.
    EXPECT_EQ(ddscreenchanges(), before + 1);
}

TEST_F(DisplaySurface, FlipSwapsTheChainsMemory) {
    dddevice* device = nullptr;
    ddsurface* front = makechain(&device, 640, 480, 32, 1);
    ddsurface* back = backbuffer(front);
    ddsurfacedesc d = describe(0, 0);
    // The addresses behind front and back are noted before the flip, to be compared with those
    // found after it.
    ASSERT_EQ(ddlock(front, nullptr, &d, DDLOCK_WAIT), DD_OK);
    void* frontmemory = d.surface;
    ASSERT_EQ(ddunlock(front, nullptr), DD_OK);
    ASSERT_EQ(ddlock(back, nullptr, &d, DDLOCK_WAIT), DD_OK);
    void* backmemory = d.surface;
    setword(static_cast<uint8_t*>(d.surface), d.pitch, 3, 2, 0x00112233);
    ASSERT_EQ(ddunlock(back, nullptr), DD_OK);
    EXPECT_NE(frontmemory, backmemory);
    // What was drawn on the back buffer must not be visible before the flip.
    EXPECT_EQ(readback(3, 2, 1, 1)[0], 0u);

    const int32_t before = ddscreenchanges();
    ASSERT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(ddscreenchanges(), before + 1);
    EXPECT_EQ(readback(3, 2, 1, 1)[0], 0x00112233u);
    headlesspicture picture{};
    // The headless picture is a second view of the same screen. Its size is asserted first because
    // the pixel index depends on it: row 2, column 3 is 2 * 640 + 3 = 1283.
    getheadlesspicture(&picture);
    EXPECT_EQ(picture.fullscreen, 1);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    EXPECT_EQ(picture.pixels[2 * 640 + 3], 0x00112233u);
    ASSERT_EQ(ddlock(front, nullptr, &d, DDLOCK_WAIT), DD_OK);
    // The handles keep their roles and the memory moves between them. A pointer kept from a lock
    // before the flip therefore belongs to the other surface afterwards.
    EXPECT_EQ(d.surface, backmemory);
    ASSERT_EQ(ddunlock(front, nullptr), DD_OK);
    ASSERT_EQ(ddlock(back, nullptr, &d, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(d.surface, frontmemory);
    ASSERT_EQ(ddunlock(back, nullptr), DD_OK);

    // Only the front of a chain can be flipped, not its back buffer and not a surface outside a
    // chain.
    EXPECT_EQ(ddflip(back, nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    ddsurface* offscreen = makeoffscreen(device, 8, 8);
    EXPECT_EQ(ddflip(offscreen, nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    ASSERT_EQ(ddlock(back, nullptr, &d, DDLOCK_WAIT), DD_OK);
    // A flip would move the memory from under the pointer that the lock gave out, so one locked
    // buffer holds up the whole chain.
    EXPECT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    ASSERT_EQ(ddunlock(back, nullptr), DD_OK);
}

TEST_F(DisplaySurface, TwoBackBuffersRotateAndFlipToGdiBringsTheFirstBack) {
    dddevice* device = nullptr;
    ddsurface* front = makechain(&device, 320, 240, 32, 2);
    ddsurface* back1 = backbuffer(front);
    ddsurface* back2 = nullptr;
    // The second back buffer hangs on the first one and not on the front, so the chain is walked
    // link by link. The last link answers DDERR_NOTFOUND.
    ASSERT_EQ(ddgetattachedsurface(back1, DDSCAPS_BACKBUFFER, &back2), DD_OK);
    ASSERT_NE(back2, nullptr);
    ddsurface* none = nullptr;
    EXPECT_EQ(ddgetattachedsurface(back2, DDSCAPS_BACKBUFFER, &none), DDERR_NOTFOUND);
    // Mark each buffer with its own number at (0, 0).
    ddsurface* buffers[3] = {front, back1, back2};
    for (uint32_t i = 0; i < 3; ++i) {
        // Front, first and second back buffer get 10, 11 and 12. The index is captured by value,
        // so each lambda keeps its own number.
        drawon(buffers[i], [i](uint8_t* p, int32_t pitch) { setword(p, pitch, 0, 0, 10 + i); });
    }
    // Reads the mark through the surface handle, which shows the memory that the handle stands for
    // at that moment.
    auto shown = [&](ddsurface* s) {
        uint32_t value = 0;
        drawon(s, [&](uint8_t* p, int32_t pitch) { value = word(p, pitch, 0, 0); });
        return value;
    };
    // One flip moves every buffer forward by one and the old front to the end: 10, 11, 12 becomes
    // 11, 12, 10.
    ASSERT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(shown(front), 11u);
    EXPECT_EQ(shown(back1), 12u);
    EXPECT_EQ(shown(back2), 10u);
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 11u);
    // The memory marked 10 was the front when the chain was made, and this call brings it to the
    // front again from the far end of the chain.
    ASSERT_EQ(ddfliptogdisurface(device), DD_OK);
    EXPECT_EQ(shown(front), 10u);
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 10u);
}

TEST_F(DisplaySurface, LostSurfacesFailLockFlipAndBltUntilRestored) {
    dddevice* device = nullptr;
    ddsurface* front = makechain(&device, 640, 480, 32, 1);
    ddsurface* back = backbuffer(front);
    // This surface is outside the chain, to show that losing the front does not touch it.
    ddsurface* offscreen = makeoffscreen(device, 8, 8);
    drawon(back, [](uint8_t* p, int32_t pitch) { setword(p, pitch, 1, 1, 0x00777777); });
    ASSERT_EQ(ddsetlost(front, 1), DD_OK);

    ddsurfacedesc d = describe(0, 0);
    ddbltfx fx{};
    fx.size = DDBLTFX_SIZE;
    // Losing the front also loses its back buffer, so both must refuse in the same way.
    for (ddsurface* s : {front, back}) {
        EXPECT_EQ(ddislost(s), DDERR_SURFACELOST);
        EXPECT_EQ(ddlock(s, nullptr, &d, DDLOCK_WAIT), DDERR_SURFACELOST);
        EXPECT_EQ(ddblt(s, nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx),
                  DDERR_SURFACELOST);
    }
    // Matches the 8x8 target, so the size of the areas cannot be the reason for the failure.
    const rect32 small{0, 0, 8, 8};
    // A lost source is enough to fail a blit, even though the target is still good.
    EXPECT_EQ(ddblt(offscreen, nullptr, back, &small, DDBLT_WAIT | DDBLT_ASYNC, nullptr),
              DDERR_SURFACELOST);
    EXPECT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(ddislost(offscreen), DD_OK);

    // Restoring the front restores the chain and keeps the pixels.
    ASSERT_EQ(ddrestore(front), DD_OK);
    EXPECT_EQ(ddislost(back), DD_OK);
    // The back buffer was marked before the loss. The flip brings it to the screen, so the check
    // that follows proves that its pixels came through.
    EXPECT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(readback(1, 1, 1, 1)[0], 0x00777777u);

    // A back buffer alone can be lost, and the flip still refuses.
    ASSERT_EQ(ddsetlost(back, 1), DD_OK);
    // The loss runs one way only: a lost front takes the back buffer along, but a lost back buffer
    // leaves the front alone.
    EXPECT_EQ(ddislost(front), DD_OK);
    EXPECT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    // A back buffer lost by itself can be restored through its own handle.
    ASSERT_EQ(ddrestore(back), DD_OK);
    EXPECT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
}

TEST_F(DisplaySurface, ModeChangeLosesSurfacesMadeBefore) {
    dddevice* device = nullptr;
    ddsurface* front = makechain(&device, 640, 480, 32, 1);
    ASSERT_EQ(ddsetdisplaymode(device, 640, 480, 32), DD_OK);
    EXPECT_EQ(ddislost(front), DD_OK); // same mode again: nothing changes
    // Size and depth both change here. The old surfaces stay valid handles and report the loss,
    // they are not released.
    ASSERT_EQ(ddsetdisplaymode(device, 800, 600, 16), DD_OK);
    EXPECT_EQ(ddislost(front), DDERR_SURFACELOST);
}

TEST_F(DisplaySurface, StillDrawingIsReturnedForTheInjectedNumberOfCalls) {
    dddevice* device = nullptr;
    ddsurface* front = makechain(&device, 640, 480, 32, 1);
    ddsurface* back = backbuffer(front);
    ddsurfacedesc d = describe(0, 0);
    ddbltfx fx{};
    fx.size = DDBLTFX_SIZE;
    // The three injected results form one count shared by lock, flip and blit. Each call below
    // uses up one of them, even where a wait flag is given, and the fourth call goes through.
    ddsetstilldrawing(3);
    EXPECT_EQ(ddlock(back, nullptr, &d, DDLOCK_WAIT), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(ddblt(back, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_WASSTILLDRAWING);
    // The refused calls left nothing locked, so the first try after the count runs out succeeds.
    EXPECT_EQ(ddlock(back, nullptr, &d, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(ddunlock(back, nullptr), DD_OK);
    EXPECT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
}

TEST_F(DisplaySurface, DeviceContextGivesTheSurfaceMemoryAndBlocksLocks) {
    dddevice* device = opendevice();
    ddsurface* surface = makeoffscreen(device, 20, 10);
    ddsurface* other = makeoffscreen(device, 20, 10);
    ddsurfacedesc d = describe(0, 0);
    // The lock supplies the address and pitch that the device context is compared with. It also
    // has to be released before a context can be had.
    ASSERT_EQ(ddlock(surface, nullptr, &d, DDLOCK_WAIT), DD_OK);
    void* memory = d.surface;
    dddc* dc = nullptr;
    EXPECT_EQ(ddgetdc(surface, &dc), DDERR_SURFACEBUSY);
    ASSERT_EQ(ddunlock(surface, nullptr), DD_OK);

    ASSERT_EQ(ddgetdc(surface, &dc), DD_OK);
    ASSERT_NE(dc, nullptr);
    // The context draws straight into the surface memory, with the same pitch.
    EXPECT_EQ(dc->memory, memory);
    EXPECT_EQ(dc->pitch, d.pitch);
    EXPECT_EQ(dc->width, 20);
    EXPECT_EQ(dc->bitcount, 32);
    dddc* second = nullptr;
    // A second context has an error code of its own, while a lock during the context gives the
    // ordinary busy result. Lock and context thus exclude each other in both directions.
    EXPECT_EQ(ddgetdc(surface, &second), DDERR_DCALREADYCREATED);
    EXPECT_EQ(ddlock(surface, nullptr, &d, DDLOCK_WAIT), DDERR_SURFACEBUSY);

    dddc* otherdc = nullptr;
    ASSERT_EQ(ddgetdc(other, &otherdc), DD_OK);
    // A context can be given back only through the surface it came from. The refusal leaves both
    // contexts in place, so each can still be released correctly below.
    EXPECT_EQ(ddreleasedc(surface, otherdc), DDERR_NODC);
    EXPECT_EQ(ddreleasedc(surface, dc), DD_OK);
    EXPECT_EQ(ddreleasedc(surface, dc), DDERR_NODC);
    EXPECT_EQ(ddreleasedc(other, otherdc), DD_OK);
}

TEST_F(DisplaySurface, CreationRules) {
    dddevice* device = nullptr;
    ASSERT_EQ(ddcreate(&device), DD_OK);
    ddsurface* surface = nullptr;
    ddsurfacedesc primary = describe(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    // Until a cooperative level is set, even a plain primary is refused.
    EXPECT_EQ(ddcreatesurface(device, &primary, &surface), DDERR_NOCOOPERATIVELEVEL);
    ASSERT_EQ(ddsetcooperativelevel(device, testwindowhandle(), DDSCL_NORMAL), DD_OK);

    ddsurfacedesc wrongsize = primary;
    wrongsize.size = 104;
    EXPECT_EQ(ddcreatesurface(device, &wrongsize, &surface), DDERR_INVALIDPARAMS);
    // A flipping chain needs the exclusive level, which this device does not have yet. The same
    // description is used again further down with other faults.
    ddsurfacedesc chain = describe(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x218);
    chain.backbuffercount = 1;
    EXPECT_EQ(ddcreatesurface(device, &chain, &surface), DDERR_NOEXCLUSIVEMODE);
    // The flags decide which fields count. The width is not flagged here, and an off-screen
    // surface cannot do without it.
    ddsurfacedesc nowidth = describe(DDSD_CAPS | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN);
    nowidth.height = 10;
    EXPECT_EQ(ddcreatesurface(device, &nowidth, &surface), DDERR_INVALIDPARAMS);
    ddsurfacedesc huge = describe(7, DDSCAPS_OFFSCREENPLAIN);
    huge.width = 100000;
    huge.height = 10;
    EXPECT_EQ(ddcreatesurface(device, &huge, &surface), DDERR_INVALIDPARAMS);
    // The record itself is a valid 16-bit format. It is refused because it is not the format that
    // the surface has to share.
    ddsurfacedesc wrongformat = describe(7 | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN);
    wrongformat.width = wrongformat.height = 4;
    ddstandardformat(16, &wrongformat.pixelformat);
    EXPECT_EQ(ddcreatesurface(device, &wrongformat, &surface), DDERR_INVALIDPIXELFORMAT);
    // None of the failed calls may have written to the output pointer.
    EXPECT_EQ(surface, nullptr);

    ASSERT_EQ(ddsetcooperativelevel(device, testwindowhandle(), 0x11), DD_OK);
    ASSERT_EQ(ddsetdisplaymode(device, 640, 480, 32), DD_OK);
    // Two back buffers are accepted elsewhere, so three is the first count over the limit.
    chain.backbuffercount = 3;
    EXPECT_EQ(ddcreatesurface(device, &chain, &surface), DDERR_INVALIDPARAMS);
    chain.backbuffercount = 1;
    chain.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP; // not complex
    EXPECT_EQ(ddcreatesurface(device, &chain, &surface), DDERR_INVALIDPARAMS);

    // Off-screen surfaces take the mode's format at the exclusive level.
    ASSERT_EQ(ddsetdisplaymode(device, 640, 480, 16), DD_OK);
    // Created without a format, the surface takes its own from the mode that is set, here 5-6-5.
    ddsurface* offscreen = makeoffscreen(device, 4, 4);
    ddpixelformat format{};
    format.size = DDPIXELFORMAT_SIZE;
    ASSERT_EQ(ddgetpixelformat(offscreen, &format), DD_OK);
    EXPECT_EQ(format.greenmask, 0x07E0u);
    ddsurface* front = nullptr;
    // A surface outside a chain has nothing attached, so the search ends at once.
    EXPECT_EQ(ddgetattachedsurface(offscreen, DDSCAPS_BACKBUFFER, &front), DDERR_NOTFOUND);
}

TEST_F(DisplaySurface, ReleaseTakesDependentsAlong) {
    dddevice* device = nullptr;
    ddsurface* front = makechain(&device, 640, 480, 32, 2);
    ddsurface* back = backbuffer(front);
    ddsurface* offscreen = makeoffscreen(device, 8, 8);
    ddclipperobject* clipper = nullptr;
    // The clipper is created only to see it go with its device at the end.
    ASSERT_EQ(ddcreateclipper(device, 0, &clipper), DD_OK);

    // A back buffer goes only with its front.
    EXPECT_EQ(ddreleasesurface(back), DD_OK);
    // The release of the back buffer reports success but frees nothing, so its handle is still
    // good until the front goes.
    EXPECT_EQ(ddislost(back), DD_OK);
    EXPECT_EQ(ddreleasesurface(front), DD_OK);
    // The front takes its back buffers with it, and their handles become invalid rather than lost.
    EXPECT_EQ(ddislost(back), DDERR_INVALIDOBJECT);
    EXPECT_EQ(ddreleasesurface(front), DDERR_INVALIDOBJECT);
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 0u); // the exclusive level without a primary is black

    ASSERT_EQ(ddrelease(device), DD_OK);
    // Surfaces and clippers belong to their device, so releasing it makes their handles invalid
    // without separate calls.
    EXPECT_EQ(ddislost(offscreen), DDERR_INVALIDOBJECT);
    EXPECT_EQ(ddsetclipperwindow(clipper, 0, testwindowhandle()), DDERR_INVALIDOBJECT);
    EXPECT_EQ(ddrelease(device), DDERR_INVALIDOBJECT);
    // The hook must still be set after the device is gone, since the next line calls it. Full
    // screen ended with the device, without a call to lower its level.
    ASSERT_NE(activedisplayhooks.fullscreen, nullptr);
    EXPECT_EQ(activedisplayhooks.fullscreen(), 0);
}

} // namespace
