#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "draw/fillrect.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/logsettings.h"
#include "household/scales.h"
#include "tests/support/testfiles.h"
#include "tests/views/viewtestsupport.h"
#include "views/cellcolours.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

class Views : public testing::Test {
  protected:
    void SetUp() override {
        computepalette();
        locktestframe(frame, 640, 480, 0);
    }
    uint32_t at(int32_t x, int32_t y) const { return pixelat(frame, x, y); }
    testframe frame;
};

int32_t slotx(int32_t s) {
    return 32 + 3 * s;
}

TEST_F(Views, RulerTicks) {
    drawruler();
    EXPECT_EQ(at(42, 172), palette[64]);
    EXPECT_EQ(at(42, 171), 0u);
    EXPECT_EQ(at(66, 164), palette[128]);
    EXPECT_EQ(at(30, 149), palette[180]);
    EXPECT_EQ(at(102, 149), palette[180]); // a six-hour tick over a three-hour tick
    EXPECT_EQ(at(318, 180), palette[180]);
    EXPECT_EQ(at(318, 181), 0u);
    EXPECT_EQ(at(43, 175), 0u);
}

TEST_F(Views, DayGraphEnvelopeAndBarColours) {
    maketable(3);
    curday = 1;
    curslot = 47;
    // Slot 20: ordinary; 23: hour end; 46: next to the selection; 47: selected hour end.
    for (int32_t s : {20, 23, 46, 47}) {
        setreading(0, s, 2000);
        setreading(1, s, 1000);
    }
    setreading(1, 45, 500);
    setreading(0, 45, 500); // at its maximum: bar only
    curslot = 47;
    finishtable();
    drawdaygraph();
    struct probe {
        int32_t slot;
        uint32_t envouter, envinner, barouter, barinner;
    };
    const probe probes[] = {
        {20, palette[28], palette[24], palette[104], palette[108]},
        {23, palette[28], palette[16], palette[104], palette[116]},
        {47, palette[24], palette[12], palette[136], palette[148]},
    };
    for (const probe& p : probes) {
        const int32_t x = slotx(p.slot);
        // top(2000) = 68, top(1000) = 108: envelope rows 68-107, bar rows 108-148.
        EXPECT_EQ(at(x, 68), p.envouter) << p.slot;
        EXPECT_EQ(at(x + 1, 90), p.envinner) << p.slot;
        EXPECT_EQ(at(x + 2, 107), p.envinner) << p.slot;
        EXPECT_EQ(at(x, 108), p.barouter) << p.slot;
        EXPECT_EQ(at(x + 1, 108), p.barinner) << p.slot;
        EXPECT_EQ(at(x + 2, 148), p.barinner) << p.slot;
        EXPECT_EQ(at(x + 1, 67), 0u) << p.slot;
    }
    // The selected slot with the envelope colour of a non-hour-end selection.
    curslot = 46;
    drawdaygraph();
    EXPECT_EQ(at(slotx(46), 80), palette[24]);
    EXPECT_EQ(at(slotx(46) + 1, 80), palette[20]);
    EXPECT_EQ(at(slotx(46), 120), palette[136]);
    EXPECT_EQ(at(slotx(46) + 1, 120), palette[140]);
    // A reading at its maximum has no envelope; the later slot takes the shared column.
    EXPECT_EQ(at(slotx(45) + 1, 128), palette[108]);
    EXPECT_EQ(at(slotx(45) + 1, 127), 0u);
    EXPECT_EQ(at(slotx(45) + 1, 124), palette[44]); // a grid line above the bar
}

TEST_F(Views, DayGraphGridBaselineAndClipping) {
    maketable(2);
    curday = 0;
    curslot = 0;
    setreading(0, 10, 3700); // top at row 0
    setreading(0, 11, 9000); // above the frame: clipped
    setreading(1, 12, 2000);
    setreading(0, 12, -500); // envelope below the baseline
    finishtable();
    drawdaygraph();
    EXPECT_EQ(at(slotx(10), 0), palette[104]);
    EXPECT_EQ(at(slotx(11) + 1, 0), palette[116]);
    EXPECT_EQ(at(slotx(12) + 1, 168), palette[24]); // top(-500) = 168
    EXPECT_EQ(at(slotx(12) + 1, 169), 0u);
    // Slot 30: maximum 0 and reading 0: the grid lines stay.
    EXPECT_EQ(at(slotx(30) + 1, 148), palette[44]);
    EXPECT_EQ(at(slotx(30) + 1, 140), palette[44]);
    EXPECT_EQ(at(slotx(30) + 1, 147), 0u);
    EXPECT_TRUE(showstext(frame, 0, 144, "   0", palette[192]));
    EXPECT_TRUE(showstext(frame, 0, 40, "1040", palette[192]));
    EXPECT_TRUE(paddingintact(frame));

    // The background covers the full width down to the baseline.
    locktestframe(frame, 640, 480, 0x111111);
    drawdaygraph();
    EXPECT_EQ(at(639, 148), 0u);
    EXPECT_EQ(at(639, 149), 0x111111u);
    EXPECT_EQ(at(slotx(12) + 1, 169), 0x111111u);
}

TEST_F(Views, DayImageCellsFromReadings) {
    maketable(80);
    curday = 10;
    setreading(10, 0, 2400); // the overall maximum: entry 255
    setreading(10, 1, 1400); // D = 1000: entry trunc(255.99999 - 109) = 146
    setreading(10, 50, 40);  // D = 2360: entry -1, skipped
    setreading(10, 95, 40);  // entry -1 in the last slot: drawn, in the first colour
    setreading(11, 3, 10);   // D = 2390: entry -4, drawn in the first colour
    setreading(11, 4, 2400); // so that a skipped slot 3 would show this cell's colour
    finishtable();
    ASSERT_EQ(overallmax, 2400);
    viewmode = viewimage;
    drawdayimage();
    ASSERT_EQ(scrolltop, 0);
    const int32_t y = 2 * 10;
    EXPECT_EQ(at(32, y), palette[255]);
    EXPECT_EQ(at(35, y + 1), palette[146]);
    EXPECT_EQ(at(slotx(49) + 1, y), palette[0]);
    // Slot 50 skipped: slot 51 (reading 0, entry 0) covers its columns.
    setreading(10, 51, 2400);
    drawdayimage();
    EXPECT_EQ(at(slotx(50) + 1, y), palette[255]);
    EXPECT_EQ(at(slotx(51) + 1, y), palette[255]);
    EXPECT_EQ(at(slotx(49) + 1, y), palette[0]);
    EXPECT_EQ(at(slotx(95) + 1, y + 1), palette[0]);
    EXPECT_EQ(at(slotx(3) + 1, 2 * 11), palette[0]);
    EXPECT_EQ(at(slotx(4) + 1, 2 * 11), palette[255]);
    EXPECT_EQ(at(321, y), 0u);
    EXPECT_EQ(at(31, y), 0u); // the black margin
}

// With show-missing a "?" quarter (read as -0) is grey in its own columns; a cell left to its
// neighbour just before it (entry -1) keeps the ramp's first colour rather than the grey.
TEST_F(Views, DayImageDrawsMissingQuartersGrey) {
    maketable(80);
    curday = 10;
    setreading(10, 0, 2400);
    setreading(10, 49, 40);
    setreading(10, 50, -0.0f);
    finishtable();
    viewmode = viewimage;
    logsettings.showmissing = 1;
    drawdayimage();
    const int32_t y = 2 * 10 + 1;
    EXPECT_EQ(at(slotx(49) + 1, y), palette[0]);
    EXPECT_EQ(at(slotx(50), y), missinggrey);
    EXPECT_EQ(at(slotx(50) + 2, y), missinggrey);
    EXPECT_EQ(at(slotx(51), y), palette[0]);
    logsettings.showmissing = 0;
    drawdayimage();
    EXPECT_EQ(at(slotx(50) + 1, y), palette[0]);
    defaultlogsettings();
}

TEST_F(Views, DayImageScrollWindow) {
    maketable(1000);
    curday = 500;
    switchview(); // as Enter does
    EXPECT_EQ(viewmode, viewimage);
    EXPECT_EQ(scrolltop, 463);
    for (int32_t day = 500; day >= 495; --day) {
        curday = day;
        drawdayimage();
        EXPECT_EQ(scrolltop, 463) << day;
    }
    curday = 494;
    drawdayimage();
    EXPECT_EQ(scrolltop, 462);
    curday = 999;
    drawdayimage();
    EXPECT_EQ(scrolltop, 926);
    curday = 10;
    drawdayimage();
    EXPECT_EQ(scrolltop, 0);
}

TEST_F(Views, MarkersCoverTheDarkHoursOfTheSelectedDay) {
    maketable(100);
    curday = 10;
    setreading(10, 20, 100);
    setreading(10, 70, 100);
    finishtable();
    viewmode = viewimage;
    drawdayimage();
    drawmarkers(20, 70);
    EXPECT_EQ(at(0, 20), 0xffffffu);
    EXPECT_EQ(at(3 * 20 + 29, 20), 0xffffffu);
    EXPECT_NE(at(3 * 20 + 30, 20), 0xffffffu);
    EXPECT_NE(at(3 * 70 + 35, 20), 0xffffffu);
    EXPECT_EQ(at(3 * 70 + 36, 20), 0xffffffu);
    EXPECT_EQ(at(639, 20), 0xffffffu);
    EXPECT_NE(at(0, 21), 0xffffffu);

    curday = 99; // the last day: the last band, row 146
    drawdayimage();
    drawmarkers(95, 0);
    for (int32_t x = 0; x < 640; ++x) {
        ASSERT_EQ(at(x, 146), 0xffffffu) << x; // no producing slot: the whole row
    }
}

TEST_F(Views, DayImageWithFewerDaysThanBands) {
    maketable(5);
    curday = 2;
    for (int32_t d = 0; d < 5; ++d) {
        setreading(d, 0, 1000);
    }
    finishtable();
    viewmode = viewimage;
    drawdayimage();
    EXPECT_EQ(scrolltop, -69);
    EXPECT_EQ(at(32, 2 * 69), palette[255]); // day 0 is band 69
    EXPECT_EQ(at(32, 2 * 73 + 2), palette[255]);
    EXPECT_EQ(at(32, 2 * 68), 0u); // bands before the table stay black
    drawmarkers(0, 0);
    EXPECT_EQ(at(3 * 0 + 36, 2 * 71), 0xffffffu);
    EXPECT_TRUE(paddingintact(frame));
}

// The image as it was first laid down, cell by cell: each cell a 4 x 3 fill drawn over its
// left and upper neighbours', a cell of entry -1 (but the last) left to the next one drawn.
void cellbycellimage() {
    fillrect(0, 0, 32, 152, 0);
    const double factor = imagefactor();
    for (int32_t i = 0; i < 74; ++i) {
        const int32_t day = scrolltop + i;
        if (day < 0 || day >= daycount) {
            continue;
        }
        int32_t start = 0;
        for (int32_t s = 0; s < slotsperday; ++s) {
            const double v = reading(day, s);
            const int32_t c =
                v == 0 ? 0 : static_cast<int32_t>(255.99999 - (overallmax - v) * factor);
            if (c == -1 && s != slotsperday - 1) {
                continue;
            }
            fillrect(32 + start, 2 * i, 35 + 3 * s, 2 * i + 2, palette[std::clamp(c, 0, 255)]);
            start = 3 * s + 3;
        }
    }
}

// The image drawn a row at a time is the cell-by-cell picture, pixel for pixel, on tables
// short and long, on both ramps and in frames that cut it anywhere.
TEST(DayImage, RowsEqualTheCellByCellPicture) {
    computepalette();
    struct drawcase {
        int32_t days, day, width, height;
        double span;
    };
    const drawcase cases[] = {
        {300, 150, 640, 480, imagespandefault}, {300, 299, 640, 480, imagespanauto},
        {5, 4, 640, 480, imagespandefault},     {74, 0, 321, 200, imagespanauto},
        {300, 40, 100, 61, imagespandefault},   {300, 40, 33, 147, imagespandefault},
        {300, 40, 20, 20, imagespandefault},    {300, 299, 640, 148, 600.0},
    };
    for (const drawcase& c : cases) {
        maketable(c.days);
        // Zeros, missing quarters, entries of -1 and below, and the peak, in every pattern.
        uint32_t seed = 12345;
        for (int32_t d = 0; d < c.days; ++d) {
            for (int32_t s = 0; s < slotsperday; ++s) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t pick = seed >> 24;
                const float v = pick < 64    ? 0.0f
                                : pick < 80  ? -0.0f
                                : pick < 112 ? 20.0f + static_cast<float>(pick % 8)
                                             : static_cast<float>(seed >> 20);
                setreading(d, s, v);
            }
        }
        finishtable();
        // The last cell at entry -1 on the default ramp: drawn all the same.
        setreading(c.days - 1, slotsperday - 1, static_cast<float>(overallmax - 2360));
        defaultlogsettings();
        logsettings.imagespan = c.span;
        curday = c.day;
        viewmode = viewimage;
        testframe rows;
        locktestframe(rows, c.width, c.height, 0x123456);
        drawdayimage();
        testframe cells;
        locktestframe(cells, c.width, c.height, 0x123456);
        cellbycellimage();
        EXPECT_TRUE(rows.pixels == cells.pixels)
            << c.days << " days, day " << c.day << ", " << c.width << " x " << c.height;
    }
    defaultlogsettings();
}

// Readings far beyond any real installation stay inside the ramp and the frame: the loader
// holds them where a float is exact, so no reading exceeds the overall maximum.
TEST_F(Views, HugeReadingsStayInsideTheRampAndTheFrame) {
    const std::string path = processtemp() + "quorvex_huge";
    writefile(path, "a,6710.8878,-6710.8878\r\nb,6710.8877\r\nc,1\r\n");
    loadproblem problem{};
    ASSERT_GE(loaddatafile(path.c_str(), &problem), 0);
    EXPECT_EQ(overallmax, 16777216);
    curday = 0;
    curslot = startslot;
    viewmode = viewimage;
    drawdayimage();
    EXPECT_EQ(at(33, 2 * 71), palette[255]);
    viewmode = viewgraph;
    drawdaygraph();
    EXPECT_EQ(at(slotx(0) + 1, 0), palette[108]);
    EXPECT_EQ(at(slotx(1) + 1, 479), palette[24]); // the envelope runs to the bottom
    EXPECT_TRUE(paddingintact(frame));
}

} // namespace
