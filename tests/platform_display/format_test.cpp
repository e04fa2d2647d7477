// Desktop formats: the pixel format record and depth query per desktop depth, and what
// readscreen makes of each format, 8 bits through palettes.
#include "displayfixture.h"

namespace {

using DisplayFormat = DisplayTest;

// The five rows cover the whole range of desktop depths. A 15-bit desktop is reported as 16 bits
// with 16 bits per pixel, so just the red and green masks tell it from a real 16-bit one: 0x7C00
// and 0x03E0 against 0xF800 and 0x07E0. The 8-bit row has no masks, because its pixels are palette
// indexes.
TEST_F(DisplayFormat, PixelFormatRecordAndDepthForEachDesktop) {
    struct formatcase {
        int32_t depth;
        int32_t reported;
        uint32_t flags, bitcount, red, green, blue;
    };
    const formatcase cases[] = {
        {8, 8, DDPF_PALETTEINDEXED8, 8, 0, 0, 0},
        {15, 16, DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F},
        {16, 16, DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F},
        {24, 24, DDPF_RGB, 24, 0xFF0000, 0x00FF00, 0x0000FF},
        {32, 32, DDPF_RGB, 32, 0xFF0000, 0x00FF00, 0x0000FF},
    };
    for (const formatcase& c : cases) {
        SCOPED_TRACE(c.depth);
        ASSERT_EQ(ddsetdesktopdepth(640, 480, c.depth), DD_OK);
        EXPECT_EQ(dddesktopbits(), c.reported);
        dddevice* device = opendevice();
        // The primary and the off-screen surface must both carry the desktop's format, though
        // neither was created with a format of its own.
        for (ddsurface* s : {makeprimary(device), makeoffscreen(device, 4, 4)}) {
            ddpixelformat format{};
            format.size = DDPIXELFORMAT_SIZE;
            ASSERT_EQ(ddgetpixelformat(s, &format), DD_OK);
            EXPECT_EQ(format.size, DDPIXELFORMAT_SIZE);
            // Comparing under the expected flags lets a record carry further flags without
            // failing. Only a missing flag is an error.
            EXPECT_EQ(format.flags & c.flags, c.flags);
            EXPECT_EQ(format.bitcount, c.bitcount);
            EXPECT_EQ(format.redmask, c.red);
            EXPECT_EQ(format.greenmask, c.green);
            EXPECT_EQ(format.bluemask, c.blue);
            EXPECT_EQ(format.alphamask, 0u);
            // The size field is an input that the query checks on each call, so a record that was
            // filled correctly a moment ago is refused once its size is wrong.
            format.size = 28;
            EXPECT_EQ(ddgetpixelformat(s, &format), DDERR_INVALIDPARAMS);
        }
    }
}

// Writes raw pixel values along the top row of the desktop and reads them back as RGB.
std::vector<uint32_t> showraw(int32_t depth, const std::vector<uint32_t>& values) {
    // The checks here are EXPECT because the function returns a value; the ASSERT macros of
    // googletest compile only in functions returning void.
    EXPECT_EQ(ddsetdesktopdepth(64, 8, depth), DD_OK);
    dddevice* device = nullptr;
    EXPECT_EQ(ddcreate(&device), DD_OK);
    int32_t pitch = 0;
    uint8_t* desktop = dddesktoppixels(&pitch);
    // Rounds the depth up to whole bytes: 15 gives 22 / 8 = 2, 16 gives 23 / 8 = 2, 24 gives 31 /
    // 8 = 3 and 32 gives 39 / 8 = 4.
    const size_t bytes = static_cast<size_t>(depth + 7) / 8;
    for (size_t i = 0; i < values.size(); ++i) {
        // Copies the low bytes of each value, which works on a little-endian machine: at 24 bits
        // 0x112233 is stored as 33 22 11. The values must fit in the 64 pixels of the top row, as
        // nothing here limits their number.
        std::memcpy(desktop + i * bytes, &values[i], bytes);
    }
    std::vector<uint32_t> out(values.size());
    // One row is read, with an output pitch of four bytes per value whatever the depth of the
    // screen.
    EXPECT_EQ(activedisplayhooks.readscreen(0, 0, static_cast<int32_t>(values.size()), 1,
                                            out.data(), static_cast<int32_t>(values.size()) * 4),
              DD_OK);
    return out;
}

// Each raw value has its expected colour at the same position in the rgb list. Several raw values
// set bits that hold no colour, such as 0x8000 at 15 bits and the 0xAB byte at 32 bits, and these
// must not reach the result.
TEST_F(DisplayFormat, ReadscreenConvertsEveryDepthToRgb) {
    struct convertcase {
        int32_t depth;
        std::vector<uint32_t> raw, rgb;
    };
    // A worked 8-bit value: 0x49 is 010 010 01, so red and green are 2 and blue is 1. Repeating
    // the bits to fill a byte gives 0x49, 0x49 and 0x55. At 16 bits 0x8410 splits into 16, 32 and
    // 16, which widen to 0x84, 0x82 and 0x84.
    const convertcase cases[] = {
        // Without a palette an 8-bit screen shows 3-3-2 colours.
        {8,
         {0x00, 0xFF, 0xE0, 0x1C, 0x03, 0x49},
         {0, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x494955}},
        // 5-bit channels widen by repeating their top bits: 16 -> 0x84, 1 -> 0x08.
        {15,
         {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x4210, 0x0421, 0x8000},
         {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x848484, 0x080808, 0}},
        // 6-bit green: 32 -> 0x82, 1 -> 0x04.
        {16,
         {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0400, 0x0020, 0x8410},
         {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x008200, 0x000400, 0x848284}},
        {24, {0x112233, 0xFFFFFF, 0x000080}, {0x112233, 0xFFFFFF, 0x000080}},
        {32, {0xAB123456, 0x00FFFFFF, 0xFF000000}, {0x123456, 0xFFFFFF, 0}},
    };
    for (const convertcase& c : cases) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(showraw(c.depth, c.raw), c.rgb);
    }
}

TEST_F(DisplayFormat, ReadscreenClipsToTheScreenAndChecksItsArguments) {
    ASSERT_EQ(ddsetdesktopdepth(4, 3, 32), DD_OK);
    dddevice* device = nullptr;
    ASSERT_EQ(ddcreate(&device), DD_OK);
    int32_t pitch = 0;
    uint8_t* desktop = dddesktoppixels(&pitch);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            // Each pixel holds its own position, so 21 can only have come from row 2, column 1.
            setword(desktop, pitch, x, y, static_cast<uint32_t>(y * 10 + x));
        }
    }
    // A 4x4 area from (-1, 1): column 0 and row 2 and 3 of the area lie off the screen.
    std::vector<uint32_t> out(16, 0xDEADBEEF);
    // The pitch of 16 bytes is exactly four output pixels. A clipped read still succeeds, and the
    // parts of the area off the screen must keep the 0xDEADBEEF they were filled with instead of
    // being cleared.
    ASSERT_EQ(activedisplayhooks.readscreen(-1, 1, 4, 4, out.data(), 16), DD_OK);
    const uint32_t x = 0xDEADBEEF;
    // The first output row is screen row 1 from column -1, giving one untouched pixel and then 10,
    // 11 and 12. Column 3 of the screen is not in it, because the area ends at column 2.
    const std::vector<uint32_t> expected = {x, 10, 11, 12, x, 20, 21, 22, x, x, x, x, x, x, x, x};
    EXPECT_EQ(out, expected);
    // Four pixels need 16 bytes, so a pitch of 12 would make the rows overlap and is refused. A
    // negative width and a null buffer are refused too, unlike an area that merely hangs over the
    // edge.
    EXPECT_EQ(activedisplayhooks.readscreen(0, 0, 4, 1, out.data(), 12), DDERR_INVALIDPARAMS);
    EXPECT_EQ(activedisplayhooks.readscreen(0, 0, -1, 1, out.data(), 16), DDERR_INVALIDPARAMS);
    EXPECT_EQ(activedisplayhooks.readscreen(0, 0, 4, 1, nullptr, 16), DDERR_INVALIDPARAMS);
}

// Red and green rise with the index while blue falls, so a swap of red and blue would show. Index
// 5 gives 0x0505FA, 16 gives 0x1010EF and 200 gives 0xC8C837.
std::vector<ddpaletteentry> greys() {
    std::vector<ddpaletteentry> entries(256);
    for (int32_t i = 0; i < 256; ++i) {
        entries[static_cast<size_t>(i)] = ddpaletteentry{
            static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 0};
    }
    return entries;
}

TEST_F(DisplayFormat, EightBitDesktopShowsThroughTheAttachedPalette) {
    ASSERT_EQ(ddsetdesktopdepth(64, 8, 8), DD_OK);
    dddevice* device = opendevice();
    ddsurface* primary = makeprimary(device);
    drawon(primary, [](uint8_t* p, int32_t) {
        p[0] = 5;
        p[1] = 200;
        p[2] = 6;
    });
    // Index 5 is 000 001 01 in bits: red 0, green 1 and blue 1, which widen to 0x00, 0x24 and
    // 0x55.
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 0x00002455u); // 3-3-2 colour of index 5

    const std::vector<ddpaletteentry> entries = greys();
    ddpaletteobject* palette = nullptr;
    ASSERT_EQ(ddcreatepalette(device, DDPCAPS_8BIT, entries.data(), &palette), DD_OK);
    int32_t before = ddscreenchanges();
    ASSERT_EQ(ddsetpalette(primary, palette), DD_OK);
    // Attaching a palette counts as one screen change although no pixel was written, since the
    // same indexes now show other colours.
    EXPECT_EQ(ddscreenchanges(), before + 1);
    EXPECT_EQ(readback(0, 0, 2, 1), (std::vector<uint32_t>{0x0505FA, 0xC8C837}));

    // New entries show at once; an explicit entry names a system colour.
    const ddpaletteentry changed[2] = {{1, 2, 3, 0}, {0xFF, 0, 0, PC_EXPLICIT}};
    before = ddscreenchanges();
    // The two entries go to indexes 5 and 6, the ones under pixels 0 and 2. The explicit entry
    // carries 0xFF as an index in its first byte, not as red, so pixel 2 turns white. Pixel 1 uses
    // index 200 and keeps its colour.
    ASSERT_EQ(ddsetentries(palette, 0, 5, 2, changed), DD_OK);
    EXPECT_EQ(ddscreenchanges(), before + 1);
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 0x010203u);
    EXPECT_EQ(readback(2, 0, 1, 1)[0], 0x00FFFFFFu);
    EXPECT_EQ(readback(1, 0, 1, 1)[0], 0xC8C837u);

    // Seven entries from index 250 would end at 257, one past the table of 256. The refusal has to
    // come before the entries are read, as the array passed here holds only two.
    EXPECT_EQ(ddsetentries(palette, 0, 250, 7, changed), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddsetentries(palette, 0, -1, 1, changed), DDERR_INVALIDPARAMS);
    // The second argument is a flags word, and a value other than 0 is refused.
    EXPECT_EQ(ddsetentries(palette, 1, 0, 1, changed), DDERR_INVALIDPARAMS);

    // Released, the palette no longer colours the screen.
    ASSERT_EQ(ddreleasepalette(palette), DD_OK);
    // The palette was still attached to the primary when it was released. The pixel still holds
    // index 5, so its 3-3-2 colour comes back.
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 0x00002455u);
}

TEST_F(DisplayFormat, FullScreenEightBitChainShowsTheFrontThroughItsPalette) {
    dddevice* device = nullptr;
    ddsurface* front = makechain(&device, 320, 200, 8, 1);
    ddsurface* back = backbuffer(front);
    const std::vector<ddpaletteentry> entries = greys();
    ddpaletteobject* palette = nullptr;
    ASSERT_EQ(ddcreatepalette(device, DDPCAPS_8BIT, entries.data(), &palette), DD_OK);
    // The palette is set on the front alone. It must keep colouring the screen after the flip,
    // when the front shows the memory drawn through the back buffer.
    ASSERT_EQ(ddsetpalette(front, palette), DD_OK);
    drawon(back, [](uint8_t* p, int32_t) { p[0] = 16; });
    // The new front holds zeros, and entry 0 of the palette is pure blue, so a cleared screen is
    // not black here.
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 0x0000FFu); // index 0 of the front
    ASSERT_EQ(ddflip(front, nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 0x1010EFu);

    // Entries of a palette on a lost primary are refused and left as they were.
    ASSERT_EQ(ddsetlost(front, 1), DD_OK);
    const ddpaletteentry red{0xFF, 0, 0, 0};
    EXPECT_EQ(ddsetentries(palette, 0, 16, 1, &red), DDERR_SURFACELOST);
    ASSERT_EQ(ddrestore(front), DD_OK);
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 0x1010EFu);
    // The same call that failed above now succeeds, so the loss of the surface was the only reason
    // for the refusal.
    EXPECT_EQ(ddsetentries(palette, 0, 16, 1, &red), DD_OK);
    EXPECT_EQ(readback(0, 0, 1, 1)[0], 0xFF0000u);

    // Palettes go only on 8-bit surfaces.
    ASSERT_EQ(ddsetdisplaymode(device, 320, 200, 32), DD_OK);
    // The off-screen surface is made after the mode change and so has 32 bits, while the palette
    // itself is still alive.
    ddsurface* offscreen = makeoffscreen(device, 4, 4);
    EXPECT_EQ(ddsetpalette(offscreen, palette), DDERR_INVALIDPIXELFORMAT);
    // A palette has to be created with DDPCAPS_8BIT; caps of 0 are refused.
    EXPECT_EQ(ddcreatepalette(device, 0, entries.data(), &palette), DDERR_INVALIDPARAMS);
}

} // namespace
