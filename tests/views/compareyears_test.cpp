#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "household/logsettings.h"
#include "tests/views/viewtestsupport.h"
#include "views/compareyears.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

using namespace std::chrono;

constexpr uint32_t white = compareyearcolours[0];   // 2023, the log's first year
constexpr uint32_t magenta = compareyearcolours[2]; // 2025

int32_t slotx(int32_t s) {
    return 32 + 3 * s;
}

int32_t dayof(sys_days date) {
    return (date - sys_days{2023y / January / 1}).count();
}

// Three years from 2023-01-01 on, 15 June of each with a day of its own: 2024 at 1000 units
// from slot 40 to 55, 2023 a single quarter of 2000 at slot 44, 2025 one of 3000 at slot 60.
void makeyears() {
    maketable(3 * 365 + 1);
    labeldates(sys_days{2023y / January / 1});
    for (int32_t s = 40; s <= 55; ++s) {
        setreading(dayof(2024y / June / 15), s, 1000);
    }
    setreading(dayof(2023y / June / 15), 44, 2000);
    setreading(dayof(2025y / June / 15), 60, 3000);
    finishtable();
    buildcalendar();
    curday = dayof(2024y / June / 15);
    defaultlogsettings(); // 80 W a grid line: 0.04 rows a unit
}

testframe picture(int32_t compare) {
    testframe frame;
    locktestframe(frame, 640, 480, 0);
    compareyears = compare;
    drawpicture();
    return frame;
}

TEST(CompareYears, OutlinesEachOtherYearInItsColourOnTheGraphsScale) {
    computepalette();
    makeyears();
    const testframe plain = picture(0);
    const testframe shown = picture(1);
    // 2023's quarter of 2000 units: its top at 148 - 80, its sides down to the baseline.
    for (int32_t x = slotx(44); x <= slotx(44) + 3; ++x) {
        EXPECT_EQ(pixelat(shown, x, 68), white) << x;
    }
    for (int32_t y = 68; y <= 148; ++y) {
        EXPECT_EQ(pixelat(shown, slotx(44), y), white) << y;
        EXPECT_EQ(pixelat(shown, slotx(45), y), white) << y;
    }
    EXPECT_EQ(pixelat(shown, slotx(44) + 1, 69), pixelat(plain, slotx(44) + 1, 69)); // inside
    // 2025's quarter of 3000 units, over the envelope the 3000 makes.
    for (int32_t x = slotx(60); x <= slotx(60) + 3; ++x) {
        EXPECT_EQ(pixelat(shown, x, 28), magenta) << x;
    }
    // Nothing along the baseline: the grid's bottom line stays where the other years are 0.
    EXPECT_EQ(pixelat(shown, slotx(20) + 1, 148), palette[44]);
    EXPECT_EQ(pixelat(shown, slotx(46) + 1, 148), pixelat(plain, slotx(46) + 1, 148));
    // Below the legend, only the outlines' columns change, and only to the years' colours.
    for (int32_t y = 16; y < 480; ++y) {
        for (int32_t x = 0; x < 640; ++x) {
            const uint32_t now = pixelat(shown, x, y);
            if (now == pixelat(plain, x, y)) {
                continue;
            }
            const bool outline2023 = x >= slotx(44) && x <= slotx(45) && now == white;
            const bool outline2025 = x >= slotx(60) && x <= slotx(61) && now == magenta;
            EXPECT_TRUE(outline2023 || outline2025) << x << "," << y;
        }
    }
    EXPECT_TRUE(paddingintact(shown));
}

// Without dates there are no other years, and the image has no outlines: the pictures stay
// as they are.
TEST(CompareYears, LeavesPicturesWithoutOtherYearsAlone) {
    computepalette();
    makeyears();
    viewmode = viewimage;
    EXPECT_EQ(picture(1).pixels, picture(0).pixels);
    makeyears();
    for (int32_t d = 0; d < daycount; ++d) {
        std::snprintf(daylabels[d], labelsize, "day %d", d % 10000);
    }
    buildcalendar();
    EXPECT_EQ(picture(1).pixels, picture(0).pixels);
}

// However long the log, the years shown around the selected one never share a colour, and
// as many are shown as there are colours.
TEST(CompareYears, YearsShownNeverShareAColour) {
    for (const int32_t span : {1, 3, 6, 7, 20}) {
        const int32_t first = 2001;
        const int32_t last = first + span - 1;
        for (int32_t selected = first; selected <= last; ++selected) {
            int32_t from = 0;
            int32_t to = 0;
            compareyearspan(selected, first, last, &from, &to);
            EXPECT_LE(from, selected);
            EXPECT_GE(to, selected);
            EXPECT_GE(from, first);
            EXPECT_LE(to, last);
            EXPECT_EQ(to - from + 1, std::min<int32_t>(span, compareyearcolours.size()));
            std::set<uint32_t> colours;
            for (int32_t year = from; year <= to; ++year) {
                colours.insert(compareyearcolours[(year - first) % compareyearcolours.size()]);
            }
            EXPECT_EQ(colours.size(), static_cast<size_t>(to - from + 1));
        }
    }
}

} // namespace
