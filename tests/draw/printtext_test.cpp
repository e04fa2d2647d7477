/*
 * Draws text into small frames and compares the result, pixel by pixel, with the glyph table. A
 * cell check covers the pixels a character should own, and a count over the whole frame shows that
 * nothing else was touched. Both rely on the frame being full of the sentinel before drawing, and
 * on neither text colour being equal to it. The cases cover spacing, formatting, tabs, clipping
 * and overlong text.
 */
#include <gtest/gtest.h>

#include <string>

#include "draw/font6x8.h"
#include "draw/printtext.h"
#include "tests/support/testframe.h"

namespace {

constexpr uint32_t fg = 0x00ffffff;
// Signed, because the background argument also takes -1, which leaves the pixels between the
// strokes as they were.
constexpr int32_t bg = 0x00000040;

bool glyphbit(uint8_t c, int32_t column, int32_t row) {
    return (font6x8[c * 6u + column] >> row) & 1;
}

// Counts the pixels of a character cell at (x, y) that differ from what the glyph asks for.
int32_t cellmismatches(const testframe& f, int32_t x, int32_t y, uint8_t c, bool opaque) {
    int32_t wrong = 0;
    for (int32_t r = 0; r < 8; ++r) {
        for (int32_t k = 0; k < 6; ++k) {
            // Without a background, an unset glyph bit must leave the sentinel in place.
            const uint32_t expected =
                glyphbit(c, k, r) ? fg : (opaque ? static_cast<uint32_t>(bg) : sentinel);
            wrong += pixelat(f, x + k, y + r) != expected;
        }
    }
    return wrong;
}

int32_t written(const testframe& f) {
    int32_t count = 0;
    for (int32_t y = 0; y < f.height; ++y) {
        for (int32_t x = 0; x < f.width; ++x) {
            count += pixelat(f, x, y) != sentinel;
        }
    }
    return count;
}

TEST(PrintText, DrawsCharactersSixColumnsApart) {
    for (bool opaque : {false, true}) {
        testframe f;
        locktestframe(f, 64, 40);
        printtext(10, 20, fg, opaque ? bg : -1, "AB");
        EXPECT_EQ(cellmismatches(f, 10, 20, 'A', opaque), 0);
        EXPECT_EQ(cellmismatches(f, 16, 20, 'B', opaque), 0);
        // Nothing outside the two cells.
        int32_t cells = 0;
        for (int32_t y = 20; y < 28; ++y) {
            for (int32_t x = 10; x < 22; ++x) {
                cells += pixelat(f, x, y) != sentinel;
            }
        }
        // The total for the frame equals the count inside the two cells only if no pixel outside
        // them was written.
        EXPECT_EQ(written(f), cells);
        if (opaque) {
            EXPECT_EQ(cells, 96); // every pixel of both cells
        }
    }
}

TEST(PrintText, FormatsLikePrintf) {
    testframe f;
    locktestframe(f, 64, 8);
    // The text becomes two spaces and "80", so the digits start at columns 12 and 18.
    printtext(0, 0, fg, bg, "%4d", 80);
    EXPECT_EQ(cellmismatches(f, 0, 0, ' ', true), 0);
    EXPECT_EQ(cellmismatches(f, 12, 0, '8', true), 0);
    EXPECT_EQ(cellmismatches(f, 18, 0, '0', true), 0);
}

TEST(PrintText, TabTakesEighteenColumns) {
    testframe f;
    locktestframe(f, 64, 8);
    printtext(0, 0, fg, bg, "\tA");
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 18; ++x) {
            // The tab is three cells wide and is filled with the background colour like any other
            // opaque character.
            ASSERT_EQ(pixelat(f, x, y), static_cast<uint32_t>(bg)) << x << "," << y;
        }
    }
    EXPECT_EQ(cellmismatches(f, 18, 0, 'A', true), 0);

    // The frame has to be full of the sentinel again, because the count below covers all of it and
    // would include the opaque drawing.
    locktestframe(f, 64, 8);
    printtext(0, 0, fg, -1, "\tA");
    EXPECT_EQ(cellmismatches(f, 18, 0, 'A', false), 0);
    int32_t onA = 0;
    for (int32_t k = 0; k < 6; ++k) {
        for (int32_t r = 0; r < 8; ++r) {
            onA += glyphbit('A', k, r);
        }
    }
    EXPECT_EQ(written(f), onA);
}

TEST(PrintText, LineBreakCodesAreOrdinaryGlyphs) {
    testframe f;
    locktestframe(f, 64, 8);
    printtext(0, 0, fg, bg, "\n\rA");
    EXPECT_EQ(cellmismatches(f, 0, 0, '\n', true), 0);
    EXPECT_EQ(cellmismatches(f, 6, 0, '\r', true), 0);
    EXPECT_EQ(cellmismatches(f, 12, 0, 'A', true), 0);
}

TEST(PrintText, DrawsNothingForSpacesEmptyOrNullTexts) {
    const char* nullformat = nullptr;
    testframe f;
    locktestframe(f, 64, 16);
    printtext(0, 0, fg, -1, "   ");
    printtext(0, 0, fg, -1, "%s", "");
    printtext(0, 0, fg, bg, "%s", "");
    printtext(0, 0, fg, bg, nullformat);
    EXPECT_EQ(written(f), 0);
}

TEST(PrintText, ClipsAtTheFrameEdges) {
    testframe f;
    locktestframe(f, 20, 30);
    // The first W fits, the second keeps four of its six columns, and the third would start at
    // column 22, outside the frame. Ten columns by three rows give the 30 pixels below.
    printtext(10, 27, fg, bg, "WWW"); // three rows above the bottom, running off the right
    for (int32_t y = 27; y < 30; ++y) {
        for (int32_t x = 10; x < 20; ++x) {
            const int32_t column = (x - 10) % 6;
            const uint8_t c = 'W';
            EXPECT_EQ(pixelat(f, x, y),
                      glyphbit(c, column, y - 27) ? fg : static_cast<uint32_t>(bg));
        }
    }
    EXPECT_EQ(written(f), 30);
    EXPECT_TRUE(paddingintact(f));

    locktestframe(f, 20, 30);
    printtext(-8, -3, fg, bg, "AB"); // off the top-left corner
    // The A covers columns -8 to -3 and vanishes, while the B covers -2 to 3 and keeps four
    // columns. Rows -3 to 4 leave five visible.
    EXPECT_EQ(written(f), 4 * 5);
    EXPECT_TRUE(paddingintact(f));
}

TEST(PrintText, CutsTextsLongerThanItsBuffer) {
    testframe f;
    locktestframe(f, 2000, 8);
    const std::string longtext(400, 'W');
    printtext(0, 0, fg, bg, "%s", longtext.c_str());
    // One place in the buffer goes to the terminating null. The frame must be wider than this, or
    // the cut would look the same as clipping at the right edge.
    const int32_t drawncolumns = (printtextbuffersize - 1) * 6;
    EXPECT_EQ(cellmismatches(f, drawncolumns - 6, 0, 'W', true), 0);
    for (int32_t x = drawncolumns; x < f.width; ++x) {
        // Row 0 is enough, since an opaque character writes each pixel of its cell.
        ASSERT_EQ(pixelat(f, x, 0), sentinel) << x;
    }
    EXPECT_TRUE(paddingintact(f));
}

} // namespace
