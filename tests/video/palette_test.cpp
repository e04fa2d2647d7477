// The default palette layouts and updatepalette.
#include "videofixture.h"

namespace {

class Palette : public videotest {};

// Steps shrink from 29 at the dark end to 14 at the bright end, so evenly spaced levels (17 apart)
// would fail.
const uint8_t redramp[16] = {0,   29,  51,  70,  89,  106, 123, 139,
                             154, 169, 184, 199, 213, 227, 241, 255};
const uint8_t greenramp[32] = {0,   16,  28,  39,  50,  59,  69,  78,  86,  95,  103,
                               111, 119, 127, 135, 143, 150, 158, 165, 172, 180, 187,
                               194, 201, 208, 215, 222, 228, 235, 242, 248, 255};
const uint8_t blue13[13] = {0, 35, 61, 84, 106, 127, 146, 166, 184, 203, 220, 238, 255};
const uint8_t blue12[12] = {0, 37, 65, 90, 114, 136, 157, 178, 198, 217, 236, 255};

// Uses EXPECT and prints the index, so a loop over the table reports each wrong entry instead of
// stopping at the first.
void expectentry(int32_t index, int32_t red, int32_t green, int32_t blue, int32_t flags) {
    const ddpaletteentry& e = palettetable[index];
    EXPECT_EQ(e.red, red) << index;
    EXPECT_EQ(e.green, green) << index;
    EXPECT_EQ(e.blue, blue) << index;
    EXPECT_EQ(e.flags, flags) << index;
}

TEST_F(Palette, FullScreenDefaultLayout) {
    // The marker shows which entries the layout leaves alone: 13 * 16 red-blue entries end at 208
    // and 32 greens end at 240, so 240 to 255 must still hold 1, 2, 3, 9.
    palettetable.fill(ddpaletteentry{1, 2, 3, 9});
    dispfullscreen = 1;
    makedefaultpalette();
    EXPECT_EQ(palettelayout.bluelevels, 13);
    EXPECT_EQ(palettelayout.rbbase, 0);
    EXPECT_EQ(palettelayout.greenbase, 208);
    for (int32_t j = 0; j < 13; ++j) {
        for (int32_t k = 0; k < 16; ++k) {
            expectentry(16 * j + k, redramp[k], 0, blue13[j], PC_NOCOLLAPSE);
        }
    }
    for (int32_t g = 0; g < 32; ++g) {
        expectentry(208 + g, 0, greenramp[g], 0, PC_NOCOLLAPSE);
    }
    for (int32_t i = 240; i < 256; ++i) {
        expectentry(i, 1, 2, 3, 9);
    }
}

TEST_F(Palette, WindowedDefaultLayoutKeepsTheStaticColours) {
    // Ten entries are reserved at each end, so the red-blue block has 12 blue levels: 10 + 12 * 16
    // = 202, the greens end at 234, and twelve spare entries remain before 246.
    dispfullscreen = 0;
    makedefaultpalette();
    EXPECT_EQ(palettelayout.bluelevels, 12);
    EXPECT_EQ(palettelayout.rbbase, 10);
    EXPECT_EQ(palettelayout.greenbase, 202);
    for (int32_t i = 0; i < 10; ++i) {
        // With PC_EXPLICIT the entry names a hardware palette index instead of a colour, which is
        // why red is expected to equal the index.
        expectentry(i, i, 0, 0, PC_EXPLICIT);
        expectentry(246 + i, 246 + i, 0, 0, PC_EXPLICIT);
    }
    for (int32_t j = 0; j < 12; ++j) {
        for (int32_t k = 0; k < 16; ++k) {
            expectentry(10 + 16 * j + k, redramp[k], 0, blue12[j], PC_NOCOLLAPSE);
        }
    }
    for (int32_t g = 0; g < 32; ++g) {
        expectentry(202 + g, 0, greenramp[g], 0, PC_NOCOLLAPSE);
    }
    // The spare entries are expected black with PC_NOCOLLAPSE here, whereas the full-screen layout
    // leaves its spare ones as they were.
    for (int32_t i = 234; i < 246; ++i) {
        expectentry(i, 0, 0, 0, PC_NOCOLLAPSE);
    }
}

struct lutcase {
    int32_t desktop;
    ddpaletteentry entry;
    uint32_t expected;
};

TEST_F(Palette, EightBitFramesOnDeeperDisplaysFillTheLookUpTable) {
    // Each expected value packs the colour at the desktop's depth. For 8, 16, 24 at 15 bits the
    // low three bits drop, giving 1, 2, 3, and 1 << 10 | 2 << 5 | 3 is 0x0443.
    const lutcase cases[] = {
        {16, {255, 255, 255, 0}, 0xFFFF},      {16, {255, 0, 0, 0}, 0xF800},
        {16, {0, 255, 0, 0}, 0x07E0},          {15, {255, 0, 0, 0}, 0x7C00},
        {15, {255, 255, 255, 0}, 0x7FFF},      {15, {8, 16, 24, 0}, 0x0443},
        {32, {0x12, 0x34, 0x56, 0}, 0x123456}, {24, {0xAB, 0xCD, 0xEF, 0}, 0xABCDEF},
    };
    for (const lutcase& c : cases) {
        SCOPED_TRACE(testing::Message() << "desktop " << c.desktop);
        palettetable.fill(ddpaletteentry{});
        palettetable[7] = c.entry;
        // The entry has to be in the table before the window opens, because the first check is on
        // what set-up itself puts into the look-up table.
        ASSERT_EQ(openwindowed(c.desktop, 64, 48, 8), 1);
        EXPECT_EQ(palettelut[7], c.expected) << "filled at set-up";
        // Only the named range is applied.
        palettetable[7] = ddpaletteentry{};
        palettetable[8] = c.entry;
        updatepalette(8, 1);
        EXPECT_EQ(palettelut[7], c.expected);
        EXPECT_EQ(palettelut[8], c.expected);
        releasedirectdraw();
    }
}

TEST_F(Palette, RangesOutsideTheTableAreCut) {
    ASSERT_EQ(openwindowed(32, 64, 48, 8), 1);
    palettetable[0] = ddpaletteentry{1, 2, 3, 0};
    palettetable[255] = ddpaletteentry{4, 5, 6, 0};
    // A start and a count: -10 with 11 reaches only entry 0, 255 with 100 only entry 255, and 300
    // with 5 nothing at all.
    updatepalette(-10, 11);
    updatepalette(255, 100);
    updatepalette(300, 5);
    EXPECT_EQ(palettelut[0], 0x010203u);
    EXPECT_EQ(palettelut[255], 0x040506u);
}

TEST_F(Palette, LostPrimaryIsRestoredAndTheEntriesSetAgain) {
    ASSERT_EQ(openwindowed(8, 64, 48, 8), 1);
    ASSERT_NE(ddpalette, nullptr);
    // Index 5 fills the window's part of the desktop.
    int32_t pitch = 0;
    uint8_t* desktop = dddesktoppixels(&pitch);
    ASSERT_NE(desktop, nullptr);
    // One byte per pixel on this 8-bit desktop: rows 50 to 97 and columns 100 to 163 are the 64 x
    // 48 window.
    for (int32_t y = 50; y < 98; ++y) {
        std::memset(desktop + y * pitch + 100, 5, 64);
    }
    // The surface is lost before the update, so updatepalette has to restore it as well as set the
    // colour.
    ASSERT_EQ(ddsetlost(primarysurface, 1), DD_OK);
    palettetable[5] = ddpaletteentry{0x11, 0x22, 0x33, 0};
    updatepalette(5, 1);
    EXPECT_EQ(ddislost(primarysurface), DD_OK);
    headlesspicture picture{};
    getheadlesspicture(&picture);
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_EQ(picture.pixels[0] & 0xFFFFFFu, 0x112233u);
}

} // namespace
