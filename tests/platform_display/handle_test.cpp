// Handles: a released device, surface, clipper or palette handle is refused even after a new
// object took its slot, and using or releasing it leaves the new object alone.
#include <functional>

#include "displayfixture.h"

namespace {

using DisplayHandle = DisplayTest;

// Wraps the calls of one object kind so that the same check runs on all four kinds. The check
// relies on create returning DDERR_TOOMANYOBJECTS once the table is full, and on use being
// repeatable without harm to the object.
template <typename Handle> struct handlekind {
    const char* name;
    std::function<int32_t(Handle**)> create;
    std::function<int32_t(Handle*)> use; // DD_OK on a live handle
    std::function<int32_t(Handle*)> release;
};

// Fills the kind's table, releases one object and makes a new one: with no other slot free,
// the new object must take the released one's slot.
template <typename Handle> void checkstalehandle(const handlekind<Handle>& kind) {
    SCOPED_TRACE(kind.name);
    std::vector<Handle*> made;
    // The full table is the only normal way out of this loop. Any other failure ends the check at
    // once, because ASSERT returns from the function.
    for (;;) {
        Handle* handle = nullptr;
        const int32_t result = kind.create(&handle);
        if (result == DDERR_TOOMANYOBJECTS) {
            break;
        }
        ASSERT_EQ(result, DD_OK);
        made.push_back(handle);
        // Keeps a kind whose table never fills from looping without end: the check fails when the
        // 1000th object is made.
        ASSERT_LT(made.size(), 1000u);
    }
    // With two or more objects there is one to release and at least one that stays alive beside
    // it. The one released comes from the middle, for example index 5 of 10.
    ASSERT_GE(made.size(), 2u);
    Handle* old = made[made.size() / 2];
    ASSERT_EQ(kind.release(old), DD_OK);
    Handle* taker = nullptr;
    ASSERT_EQ(kind.create(&taker), DD_OK);
    // The slot is the same but the handle must differ, otherwise the calls below could not tell
    // the stale handle from the new one.
    EXPECT_NE(taker, old);

    // The stale handle is used and released before the new one is tried. If either call had
    // reached the shared slot, the new object's use or release would fail on the lines after.
    EXPECT_EQ(kind.use(old), DDERR_INVALIDOBJECT);
    EXPECT_EQ(kind.release(old), DDERR_INVALIDOBJECT);
    EXPECT_EQ(kind.use(taker), DD_OK);
    EXPECT_EQ(kind.release(taker), DD_OK);
    // The new handle becomes stale in its turn, this time with its slot left empty.
    EXPECT_EQ(kind.use(taker), DDERR_INVALIDOBJECT);
    // Releasing the rest shows that the neighbours survived, and it empties the table for whatever
    // is created next. The old handle is skipped because it is already released.
    for (Handle* handle : made) {
        if (handle != old) {
            EXPECT_EQ(kind.release(handle), DD_OK);
        }
    }
}

TEST_F(DisplayHandle, ReleasedHandleIsRefusedAfterItsSlotIsReused) {
    checkstalehandle(handlekind<dddevice>{
        "device", [](dddevice** out) { return ddcreate(out); },
        [](dddevice* d) { return ddsetcooperativelevel(d, testwindowhandle(), DDSCL_NORMAL); },
        [](dddevice* d) { return ddrelease(d); }});

    // Opened only after the device check, which fills the device table and then frees it again.
    // The three kinds below all belong to this device, so it has to stay alive until the end.
    dddevice* device = opendevice();
    checkstalehandle(handlekind<ddsurface>{"surface",
                                           [&](ddsurface** out) {
                                               // Surfaces of 2x2 pixels let the table fill up with
                                               // little memory.
                                               ddsurfacedesc d =
                                                   describe(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                                                            DDSCAPS_OFFSCREENPLAIN);
                                               d.width = d.height = 2;
                                               return ddcreatesurface(device, &d, out);
                                           },
                                           [](ddsurface* s) { return ddislost(s); },
                                           [](ddsurface* s) { return ddreleasesurface(s); }});
    checkstalehandle(handlekind<ddclipperobject>{
        "clipper", [&](ddclipperobject** out) { return ddcreateclipper(device, 0, out); },
        [](ddclipperobject* c) { return ddsetclipperwindow(c, 0, testwindowhandle()); },
        [](ddclipperobject* c) { return ddreleaseclipper(c); }});
    // The same entries serve creation and use. Writing entry 0 again with the value it already has
    // makes the use call harmless to repeat.
    const std::vector<ddpaletteentry> entries(256, ddpaletteentry{1, 2, 3, 0});
    checkstalehandle(handlekind<ddpaletteobject>{
        "palette",
        [&](ddpaletteobject** out) {
            return ddcreatepalette(device, DDPCAPS_8BIT, entries.data(), out);
        },
        [&](ddpaletteobject* p) { return ddsetentries(p, 0, 0, 1, entries.data()); },
        [](ddpaletteobject* p) { return ddreleasepalette(p); }});
}

TEST_F(DisplayHandle, StaleSurfaceHandleCannotReachTheNewSurfacesPixels) {
    dddevice* device = opendevice();
    ddsurface* old = makeoffscreen(device, 4, 4);
    ASSERT_EQ(ddreleasesurface(old), DD_OK);
    // The lowest free slot is the released one.
    ddsurface* taker = makeoffscreen(device, 4, 4);
    // This pixel is the witness: it must still be there after every call through the stale handle.
    drawon(taker, [](uint8_t* p, int32_t pitch) { setword(p, pitch, 1, 1, 0x00ABCDEF); });

    ddsurfacedesc d = describe(0, 0);
    EXPECT_EQ(ddlock(old, nullptr, &d, DDLOCK_WAIT), DDERR_INVALIDOBJECT);
    // A refused lock must not hand out a pointer, or the caller could write into the new surface.
    EXPECT_EQ(d.surface, nullptr);
    ddbltfx fx{};
    fx.size = DDBLTFX_SIZE;
    // The stale handle is tried as the target and then as the source of a blit. The fill colour in
    // fx is 0, so a fill that got through would wipe the witness pixel.
    EXPECT_EQ(ddblt(old, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDOBJECT);
    EXPECT_EQ(ddblt(taker, nullptr, old, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDOBJECT);
    // Had this reached the slot, the new surface would be lost, which the ddislost check below
    // would report.
    EXPECT_EQ(ddsetlost(old, 1), DDERR_INVALIDOBJECT);
    EXPECT_EQ(ddreleasesurface(old), DDERR_INVALIDOBJECT);

    EXPECT_EQ(ddislost(taker), DD_OK);
    drawon(taker, [](uint8_t* p, int32_t pitch) { EXPECT_EQ(word(p, pitch, 1, 1), 0x00ABCDEFu); });
}

TEST_F(DisplayHandle, ForeignAndNullHandlesAreRefused) {
    dddevice* device = opendevice();
    ddsurface* surface = makeoffscreen(device, 4, 4);
    int32_t local = 0;
    uint8_t bytes[16] = {};
    // Null, the address of a local integer and an address inside a byte array stand for pointers
    // that never were handles. They must be refused without reading an object through them: the
    // integer is only four bytes long, so such a read could run past it.
    for (ddsurface* foreign :
         {static_cast<ddsurface*>(nullptr), reinterpret_cast<ddsurface*>(&local),
          reinterpret_cast<ddsurface*>(bytes + 1)}) {
        EXPECT_EQ(ddislost(foreign), DDERR_INVALIDOBJECT);
        EXPECT_EQ(ddreleasesurface(foreign), DDERR_INVALIDOBJECT);
    }
    EXPECT_EQ(ddrelease(reinterpret_cast<dddevice*>(&local)), DDERR_INVALIDOBJECT);
    // A genuine handle is still accepted after all the refusals.
    EXPECT_EQ(ddislost(surface), DD_OK);
}

} // namespace
