// Display modes: the built-in list, the callback's stop contract, a supplied list, setting a
// mode (15 and 16 bits told apart by their masks) and what the screen hooks report.
#include "displayfixture.h"

namespace {

using DisplayMode = DisplayTest;

// The green mask is kept because 15-bit and 16-bit modes both report a bitcount of 16 and differ
// only in their masks.
struct seenmode {
    int32_t width, height, bitcount;
    uint32_t green;
};
// Receives the modes of an enumeration through the context pointer. It keeps adding to the list
// until the list is cleared, and the large default for stopafter means that an enumeration runs to
// its end.
struct collector {
    std::vector<seenmode> modes;
    size_t stopafter = 100000;
};

// Called once for each mode, with the collector as context. The description is only read during
// the call, and the needed values are copied out of it.
int32_t collect(const ddsurfacedesc* description, void* context) {
    collector* c = static_cast<collector*>(context);
    EXPECT_EQ(description->size, DDSURFACEDESC_SIZE);
    EXPECT_EQ(description->pixelformat.size, DDPIXELFORMAT_SIZE);
    EXPECT_GT(description->pitch, 0);
    c->modes.push_back(seenmode{description->width, description->height,
                                static_cast<int32_t>(description->pixelformat.bitcount),
                                description->pixelformat.greenmask});
    // Nonzero asks for the next mode and zero stops. With stopafter at 3 the first two calls
    // return 1 and the third returns 0, after its mode has already been stored.
    return c->modes.size() < c->stopafter ? 1 : 0;
}

TEST_F(DisplayMode, BuiltInListHasTheUsualSizesAtEveryDepth) {
    dddevice* device = opendevice();
    collector c;
    ASSERT_EQ(ddenumdisplaymodes(device, 0, nullptr, &c, collect), DD_OK);
    // Spread evenly over the five depths, 45 modes make nine sizes.
    EXPECT_EQ(c.modes.size(), 45u);
    // 640x480 at 8, 15 (16 bits, green 0x03E0), 16 (green 0x07E0), 24 and 32.
    std::vector<seenmode> vga;
    for (const seenmode& m : c.modes) {
        if (m.width == 640 && m.height == 480) {
            vga.push_back(m);
        }
    }
    // This has to be an ASSERT, because the lines below index five elements. They also fix the
    // order of the depths, with 5-5-5 ahead of 5-6-5.
    ASSERT_EQ(vga.size(), 5u);
    EXPECT_EQ(vga[0].bitcount, 8);
    EXPECT_EQ(vga[1].bitcount, 16);
    EXPECT_EQ(vga[1].green, 0x03E0u);
    EXPECT_EQ(vga[2].bitcount, 16);
    EXPECT_EQ(vga[2].green, 0x07E0u);
    EXPECT_EQ(vga[3].bitcount, 24);
    EXPECT_EQ(vga[4].bitcount, 32);
}

TEST_F(DisplayMode, CallbackReturningZeroStopsTheEnumeration) {
    dddevice* device = opendevice();
    collector c;
    c.stopafter = 3;
    // Stopping early is not an error: the enumeration still returns DD_OK.
    ASSERT_EQ(ddenumdisplaymodes(device, 0, nullptr, &c, collect), DD_OK);
    EXPECT_EQ(c.modes.size(), 3u);
    // The flags must be 0 and the callback must not be null. Both are refused before any mode is
    // reported.
    EXPECT_EQ(ddenumdisplaymodes(device, 1, nullptr, &c, collect), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddenumdisplaymodes(device, 0, nullptr, &c, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DisplayMode, SuppliedListOf300ModesComesBackInOrder) {
    // One entry more than the limit, so that the same array serves for the refused call and for
    // the largest accepted one.
    std::vector<ddmodeentry> list(DDMAXMODES + 1);
    for (int32_t i = 0; i <= DDMAXMODES; ++i) {
        list[static_cast<size_t>(i)].width = 100 + i;
        list[static_cast<size_t>(i)].height = 50;
        // Depths alternate and widths rise, so each entry can be recognised by its place: entry 7
        // is 107 wide with 32 bits, entry 8 is 108 wide with 8 bits.
        ddstandardformat(i % 2 ? 32 : 8, &list[static_cast<size_t>(i)].format);
    }
    EXPECT_EQ(ddsetmodelist(list.data(), DDMAXMODES + 1), DDERR_INVALIDPARAMS);
    ASSERT_EQ(ddsetmodelist(list.data(), DDMAXMODES), DD_OK);
    dddevice* device = opendevice();
    collector c;
    ASSERT_EQ(ddenumdisplaymodes(device, 0, nullptr, &c, collect), DD_OK);
    ASSERT_EQ(c.modes.size(), static_cast<size_t>(DDMAXMODES));
    for (int32_t i = 0; i < DDMAXMODES; ++i) {
        EXPECT_EQ(c.modes[static_cast<size_t>(i)].width, 100 + i);
        EXPECT_EQ(c.modes[static_cast<size_t>(i)].bitcount, i % 2 ? 32 : 8);
    }
    // Copies a valid entry and spoils only its bitcount, so the depth of 12 is the sole reason for
    // the refusal.
    ddmodeentry broken = list[0];
    broken.format.bitcount = 12;
    EXPECT_EQ(ddsetmodelist(&broken, 1), DDERR_INVALIDPARAMS);
    // A null list with a count of 0 brings the built-in modes back, and the device opened earlier
    // sees the change.
    ASSERT_EQ(ddsetmodelist(nullptr, 0), DD_OK);
    // The collector appends, so without this the count below would still include the supplied
    // modes.
    c.modes.clear();
    ASSERT_EQ(ddenumdisplaymodes(device, 0, nullptr, &c, collect), DD_OK);
    EXPECT_EQ(c.modes.size(), 45u);
}

TEST_F(DisplayMode, SetDisplayModeNeedsTheExclusiveLevelAndAListedMode) {
    dddevice* device = nullptr;
    ASSERT_EQ(ddcreate(&device), DD_OK);
    // The same call is made at each level in turn, and the error tells the two cases apart: no
    // level set yet, or a level that is not exclusive.
    EXPECT_EQ(ddsetdisplaymode(device, 640, 480, 32), DDERR_NOCOOPERATIVELEVEL);
    ASSERT_EQ(ddsetcooperativelevel(device, testwindowhandle(), DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(ddsetdisplaymode(device, 640, 480, 32), DDERR_NOEXCLUSIVEMODE);
    // The level 0x11 needs a window, and 0x10 alone is refused even with one. Neither failure
    // prevents the valid call that follows.
    EXPECT_EQ(ddsetcooperativelevel(device, nullptr, 0x11), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddsetcooperativelevel(device, testwindowhandle(), 0x10), DDERR_INVALIDPARAMS);
    ASSERT_EQ(ddsetcooperativelevel(device, testwindowhandle(), 0x11), DD_OK);
    // Width and depth are each wrong once: no listed mode is 641 wide, and none has 12 bits.
    EXPECT_EQ(ddsetdisplaymode(device, 641, 480, 32), DDERR_INVALIDMODE);
    EXPECT_EQ(ddsetdisplaymode(device, 640, 480, 12), DDERR_INVALIDMODE);

    dddevice* second = nullptr;
    ASSERT_EQ(ddcreate(&second), DD_OK);
    // The first device still holds the exclusive level, and only one device can have it at a time.
    EXPECT_EQ(ddsetcooperativelevel(second, testwindowhandle(), 0x11), DDERR_EXCLUSIVEHELD);
}

TEST_F(DisplayMode, Depth15And16PickTheirMasks) {
    struct maskcase {
        int32_t bits;
        uint32_t red, green, blue;
    };
    for (const maskcase c : {maskcase{15, 0x7C00, 0x03E0, 0x001F}, {16, 0xF800, 0x07E0, 0x001F}}) {
        SCOPED_TRACE(c.bits);
        dddevice* device = nullptr;
        ddsurface* front = makechain(&device, 800, 600, c.bits, 1);
        ddpixelformat format{};
        format.size = DDPIXELFORMAT_SIZE;
        ASSERT_EQ(ddgetpixelformat(front, &format), DD_OK);
        // Both depths report 16 bits here, so a caller has to look at the masks to know which one
        // it got.
        EXPECT_EQ(format.bitcount, 16u);
        EXPECT_EQ(format.flags & DDPF_RGB, DDPF_RGB);
        EXPECT_EQ(format.redmask, c.red);
        EXPECT_EQ(format.greenmask, c.green);
        EXPECT_EQ(format.bluemask, c.blue);
        // The device must go before the next round. It holds the exclusive level that the next
        // chain needs, and a second device would be turned away.
        ASSERT_EQ(ddrelease(device), DD_OK);
    }
    // A machine with only 5-5-5 16-bit modes has no 16-bit (5-6-5) mode.
    ddmodeentry only555{640, 480, {}};
    ddstandardformat(15, &only555.format);
    ASSERT_EQ(ddsetmodelist(&only555, 1), DD_OK);
    dddevice* device = nullptr;
    ASSERT_EQ(ddcreate(&device), DD_OK);
    ASSERT_EQ(ddsetcooperativelevel(device, testwindowhandle(), 0x11), DD_OK);
    // The only listed mode has 16 bits per pixel, yet a request for 16 must not match it. Modes
    // are matched by their masks, so asking for 15 finds it.
    EXPECT_EQ(ddsetdisplaymode(device, 640, 480, 16), DDERR_INVALIDMODE);
    EXPECT_EQ(ddsetdisplaymode(device, 640, 480, 15), DD_OK);
}

TEST_F(DisplayMode, ScreenHooksFollowTheExclusiveLevel) {
    dddevice* device = opendevice();
    int32_t width = 0;
    int32_t height = 0;
    // At the normal level the hooks report the size of the desktop.
    activedisplayhooks.screensize(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(activedisplayhooks.fullscreen(), 0);

    ASSERT_EQ(ddsetcooperativelevel(device, testwindowhandle(), 0x11), DD_OK);
    ASSERT_EQ(ddsetdisplaymode(device, 320, 240, 8), DD_OK);
    // After the mode change the same hook gives the size of the mode instead, and fullscreen turns
    // to 1.
    activedisplayhooks.screensize(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_EQ(activedisplayhooks.fullscreen(), 1);

    // Going back to the normal level is enough to end full screen and return to the desktop size;
    // no second mode call is needed.
    ASSERT_EQ(ddsetcooperativelevel(device, testwindowhandle(), DDSCL_NORMAL), DD_OK);
    activedisplayhooks.screensize(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(activedisplayhooks.fullscreen(), 0);
}

} // namespace
