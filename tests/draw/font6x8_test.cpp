/*
 * Checks the 6x8 glyph table, both against fixed bytes and against rules that hold for whole
 * groups of characters. Small helpers turn the column bytes into single pixels, row masks or a
 * printed picture, and the tests use that picture as their failure message. The group rules cover
 * blank glyphs, descenders, the free left column, and the edges where box-drawing and shade
 * characters must join their neighbours.
 */
#include "draw/font6x8.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// A glyph takes six consecutive bytes, one per column from left to right, with bit 0 as the top
// row. For '1', column 3 is 0x7f, so rows 0 to 6 are set and row 7 is clear.
bool pixelset(int code, int column, int row) {
    return (font6x8[code * 6 + column] >> row & 1) != 0;
}

// Pixels of one row as a mask, bit k for column k.
int rowmask(int code, int row) {
    // The table is stored by column, so a row has to be gathered one bit from each of the six
    // bytes. The leftmost pixel ends up in bit 0, which means the mask reads mirrored when written
    // as a binary number.
    int mask = 0;
    for (int k = 0; k < 6; ++k) {
        if (pixelset(code, k, row)) {
            mask |= 1 << k;
        }
    }
    return mask;
}

bool glyphblank(int code) {
    for (int k = 0; k < 6; ++k) {
        if (font6x8[code * 6 + k] != 0) {
            return false;
        }
    }
    return true;
}

// The glyph as drawn, for failure messages.
std::string drawglyph(int code) {
    std::string text = "glyph " + std::to_string(code) + ":\n";
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 6; ++k) {
            text += pixelset(code, k, r) ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

struct glyphbytes {
    int code;
    std::array<uint8_t, 6> bytes;
};

TEST(Font6x8, FixedGlyphsHaveTheirColumnBytes) {
    const glyphbytes cases[] = {
        {'0', {0x00, 0x3e, 0x51, 0x49, 0x45, 0x3e}},
        {'1', {0x00, 0x00, 0x42, 0x7f, 0x40, 0x00}},
        {'A', {0x00, 0x7e, 0x11, 0x11, 0x11, 0x7e}},
        {'-', {0x00, 0x08, 0x08, 0x08, 0x08, 0x08}},
        {'W', {0x00, 0x3f, 0x40, 0x3c, 0x40, 0x3f}},
        {'g', {0x00, 0x18, 0xa4, 0xa4, 0xa4, 0x7c}},
        {':', {0x00, 0x00, 0x6c, 0x6c, 0x00, 0x00}},
        {'?', {0x00, 0x02, 0x01, 0x59, 0x09, 0x06}},
        {176, {0x44, 0x11, 0x44, 0x11, 0x44, 0x11}},
        {219, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        // The half blocks fill exactly their half of the cell.
        {220, {0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0}},
        {221, {0xff, 0xff, 0xff, 0x00, 0x00, 0x00}},
        {222, {0x00, 0x00, 0x00, 0xff, 0xff, 0xff}},
        {223, {0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f}},
    };
    for (const glyphbytes& c : cases) {
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(font6x8[c.code * 6 + k], c.bytes[k])
                << "column " << k << " of " << drawglyph(c.code);
        }
    }
}

// The comparison works both ways: these four codes must be blank, and any other code must have at
// least one pixel.
TEST(Font6x8, OnlyNulTabSpaceAndNoBreakSpaceAreBlank) {
    for (int code = 0; code < 256; ++code) {
        const bool blank = code == 0 || code == 9 || code == 32 || code == 255;
        EXPECT_EQ(glyphblank(code), blank) << drawglyph(code);
    }
}

TEST(Font6x8, PrintableAsciiUsesRowSevenOnlyForDescendersAndUnderscore) {
    const std::string below = ",;gjpqy_";
    // The loop starts at 33 because the space is blank and covered above. A listed character must
    // reach row 7 and an unlisted one must not, so changing a glyph's descender means changing
    // this list too.
    for (int code = 33; code <= 126; ++code) {
        const bool expected = below.find(static_cast<char>(code)) != std::string::npos;
        EXPECT_EQ(rowmask(code, 7) != 0, expected) << drawglyph(code);
    }
    EXPECT_EQ(rowmask('_', 7), 0x3f) << "the underscore joins its neighbours";
}

TEST(Font6x8, ColumnZeroOnlyInGlyphsThatJoinTheirNeighbours) {
    for (int code = 0; code < 256; ++code) {
        // These codes may use column 0 but aren't required to. For the others it is the gap that
        // keeps adjacent characters apart, since cells are drawn with no extra spacing. The two
        // checks after the loop require it for the underscore and code 170.
        const bool allowed =
            code == 8 || code == 10 || code == '_' || code == 170 || (code >= 176 && code <= 223);
        if (!allowed) {
            EXPECT_EQ(font6x8[code * 6], 0) << drawglyph(code);
        }
    }
    EXPECT_NE(font6x8['_' * 6], 0);
    EXPECT_NE(font6x8[170 * 6], 0) << "the not sign's bar runs to the left edge";
}

// Arms of a box-drawing glyph: 0 none, 1 single line, 2 double line.
struct boxarms {
    // The arm values index the two mask tables in the test. Code 181 has arms 1, 1, 2, 0, so its
    // top and bottom rows must be 0x04, its left column 0x14 and its right column 0.
    int code;
    int up, down, left, right;
};

TEST(Font6x8, BoxDrawingLinesMeetTheCellEdgesWhereNeighboursContinue) {
    const boxarms cases[] = {
        {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0},
        {183, 0, 2, 1, 0}, {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0},
        {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0}, {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0},
        {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1}, {194, 0, 1, 1, 1},
        {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
        {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2},
        {203, 0, 2, 2, 2}, {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2},
        {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1}, {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1},
        {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2}, {214, 0, 2, 0, 1},
        {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
    };
    // Vertical lines cross the top and bottom rows at column 2 (single) or columns 1 and 3
    // (double); horizontal lines cross the side columns at row 3 or rows 2 and 4.
    const int vertical[] = {0x00, 0x04, 0x0a};
    const int horizontal[] = {0x00, 0x08, 0x14};
    for (const boxarms& c : cases) {
        EXPECT_EQ(rowmask(c.code, 0), vertical[c.up]) << "top edge of " << drawglyph(c.code);
        EXPECT_EQ(rowmask(c.code, 7), vertical[c.down]) << "bottom edge of " << drawglyph(c.code);
        // A side edge is one stored byte and can be compared directly, while the top and bottom
        // edges need rowmask. Comparing for equality also rejects stray pixels on an edge without
        // an arm.
        EXPECT_EQ(font6x8[c.code * 6], horizontal[c.left]) << "left edge of " << drawglyph(c.code);
        EXPECT_EQ(font6x8[c.code * 6 + 5], horizontal[c.right])
            << "right edge of " << drawglyph(c.code);
    }
}

TEST(Font6x8, ShadesTileSeamlesslyAndDarkenInOrder) {
    int previouscount = 0;
    for (int code = 176; code <= 178; ++code) {
        int count = 0;
        for (int k = 0; k < 6; ++k) {
            const uint8_t column = font6x8[code * 6 + k];
            // Period of two columns and four rows, so the pattern runs on across cells.
            if (k < 4) {
                // Column k + 2 must stay inside the glyph, hence the limit of four. Six columns
                // hold three whole periods, so the next cell continues the pattern.
                EXPECT_EQ(column, font6x8[code * 6 + k + 2]) << drawglyph(code);
            }
            // Equal nibbles mean that rows 0 to 3 repeat in rows 4 to 7, as in 0x44 or 0x11.
            EXPECT_EQ(column & 0x0f, column >> 4) << drawglyph(code);
            for (int r = 0; r < 8; ++r) {
                count += column >> r & 1;
            }
        }
        // The count starts from 0, so the first shade must have pixels too. Code 176 has two per
        // column, which makes 12 of 48.
        EXPECT_GT(count, previouscount) << drawglyph(code);
        previouscount = count;
    }
}

} // namespace
