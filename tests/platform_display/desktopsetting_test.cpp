// The desktop's depth comes from the platform setup (QUORVEX_DESKTOP_BITS) and its size from
// the machine's screen. CTest runs this once per setting (tests/platform_display/CMakeLists.txt);
// each run checks the desktop against the row of its setting.
#include "displayfixture.h"

namespace {

struct desktopcase {
    int32_t setting; // desktopbits of the setup; 0: not set
    int32_t bits;    // what dddesktopbits reports
    uint32_t red, green, blue;
    uint32_t flags;
};

constexpr desktopcase desktopcases[] = {
    {0, 32, 0xFF0000, 0x00FF00, 0x0000FF, DDPF_RGB},
    {8, 8, 0, 0, 0, DDPF_PALETTEINDEXED8},
    {15, 16, 0x7C00, 0x03E0, 0x001F, DDPF_RGB},
    {16, 16, 0xF800, 0x07E0, 0x001F, DDPF_RGB},
    {24, 24, 0xFF0000, 0x00FF00, 0x0000FF, DDPF_RGB},
    {32, 32, 0xFF0000, 0x00FF00, 0x0000FF, DDPF_RGB},
};

TEST(DesktopSetting, DepthFollowsThePlatformSetupAndSizeTheScreen) {
    ASSERT_EQ(opentestwindow(windowplacement{64, 48, 10, 10, 0}), 1);
    setheadlessscreensize(333, 222);
    ddresetdisplay();
    const int32_t setting = sysplatformsetup().desktopbits;
    const desktopcase* expected = nullptr;
    for (const desktopcase& c : desktopcases) {
        if (c.setting == setting) {
            expected = &c;
        }
    }
    ASSERT_NE(expected, nullptr) << "no row for desktop setting " << setting;
    EXPECT_EQ(dddesktopbits(), expected->bits);

    dddevice* device = nullptr;
    ASSERT_EQ(ddcreate(&device), DD_OK);
    ASSERT_EQ(ddsetcooperativelevel(device, testwindowhandle(), DDSCL_NORMAL), DD_OK);
    ddsurfacedesc description{};
    description.size = DDSURFACEDESC_SIZE;
    description.flags = DDSD_CAPS;
    description.caps = DDSCAPS_PRIMARYSURFACE;
    ddsurface* primary = nullptr;
    ASSERT_EQ(ddcreatesurface(device, &description, &primary), DD_OK);
    ddsurfacedesc locked{};
    locked.size = DDSURFACEDESC_SIZE;
    ASSERT_EQ(ddlock(primary, nullptr, &locked, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(locked.width, 333);
    EXPECT_EQ(locked.height, 222);
    EXPECT_EQ(locked.pixelformat.flags & expected->flags, expected->flags);
    EXPECT_EQ(locked.pixelformat.redmask, expected->red);
    EXPECT_EQ(locked.pixelformat.greenmask, expected->green);
    EXPECT_EQ(locked.pixelformat.bluemask, expected->blue);
    ASSERT_EQ(ddunlock(primary, nullptr), DD_OK);

    ddresetdisplay();
    closetestwindow();
}

} // namespace
