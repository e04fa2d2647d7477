#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "household/calendar.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/loadlog.h"
#include "household/logsettings.h"
#include "tests/support/historyfixture.h"
#include "tests/support/testfiles.h"
#include "tests/views/viewtestsupport.h"
#include "views/history.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

namespace fx = historyfixture;

constexpr uint32_t white = 0xffffff;
constexpr int32_t top = 10; // the first row of the blocks

// The colour the image's ramp gives an average reading with image-span = auto: entry 255 at the
// log's peak, falling evenly to 0.
uint32_t rampcolour(double average) {
    if (average == 0) {
        return palette[0];
    }
    const double entry = 255.99999 - (fx::peakunits - average) * 255.0 / fx::peakunits;
    return palette[static_cast<int32_t>(entry)];
}

// Row of a date in a block: its day of the year, counted in a leap year.
int32_t rowof(int32_t month, int32_t day) {
    using namespace std::chrono;
    const sys_days date{year{2020} / month / day};
    return static_cast<int32_t>((date - sys_days{year{2020} / January / 1}).count());
}

class History : public testing::Test {
  protected:
    void SetUp() override {
        computepalette();
        const std::string folder = freshfolder("history");
        loadproblem problem{};
        ASSERT_GE(loadlog(fx::write(folder).c_str(), &problem), 0) << problem.text.data();
        ASSERT_EQ(overallmax, fx::peakunits);
        viewmode = viewgraph;
        historytop = 0;
        switchhistory();
    }
    // The log's settings file is read into the process-wide settings; the other tests expect
    // the original household's.
    void TearDown() override { defaultlogsettings(); }
    void draw(int32_t width, int32_t height, int32_t selected) {
        curday = selected;
        locktestframe(frame, width, height, 0);
        drawpicture();
    }
    uint32_t at(int32_t x, int32_t y) const { return pixelat(frame, x, y); }
    testframe frame;
};

// Each year a block at 96, 48 or 24 columns by the frame's width, oldest on the left; each
// column the ramp's colour of its quarters' average; rows black where the log has no day.
TEST_F(History, BlocksOfEveryYearAtEachWidth) {
    struct widthcase {
        int32_t framewidth, blockwidth;
    };
    const widthcase cases[] = {{640, 96}, {321, 96}, {200, 48}, {120, 24}};
    const int32_t selected = fx::dayof(2020, 8, 20);
    const int32_t samples[] = {0,
                               fx::dayof(2020, 2, 29),
                               fx::dayof(2020, 12, 31),
                               fx::quartermissingday,
                               fx::wholemissing,
                               fx::days - 1};
    for (const widthcase& c : cases) {
        draw(c.framewidth, 480, selected);
        const historylayout layout = historyplace();
        ASSERT_EQ(layout.width, c.blockwidth) << c.framewidth;
        ASSERT_EQ(layout.yearsshown, 3);
        const int32_t group = 96 / c.blockwidth;
        const int32_t x2019 = 20;
        const int32_t x2020 = 20 + c.blockwidth + 4;
        const int32_t x2021 = 20 + 2 * (c.blockwidth + 4);
        // At 24 columns a name fills its block and the next one follows after the gap.
        EXPECT_TRUE(showstext(frame, x2019, 1, "2019", palette[192], false)) << c.framewidth;
        EXPECT_TRUE(showstext(frame, x2020, 1, "2020", white, false)) << c.framewidth; // selected
        EXPECT_TRUE(showstext(frame, x2021, 1, "2021", palette[192])) << c.framewidth;
        for (int32_t day : samples) {
            const auto date = fx::dateof(day);
            const int32_t year = static_cast<int32_t>(date.year());
            const int32_t x = year == 2019 ? x2019 : year == 2020 ? x2020 : x2021;
            const int32_t y = top + rowof(static_cast<int32_t>(unsigned(date.month())),
                                          static_cast<int32_t>(unsigned(date.day())));
            for (int32_t column = 0; column < c.blockwidth; ++column) {
                double sum = 0;
                for (int32_t k = 0; k < group; ++k) {
                    sum += fx::units(day, column * group + k);
                }
                ASSERT_EQ(at(x + column, y), rampcolour(sum / group))
                    << fx::labelof(day) << " column " << column << " at " << c.framewidth;
            }
        }
        // Blank: 29 February of 2021, 1 January 2019 and 1 August 2021 (outside the log).
        const int32_t blank[][2] = {{x2021, rowof(2, 29)}, {x2019, 0}, {x2021, rowof(8, 1)}};
        for (const auto& b : blank) {
            for (int32_t column = -2; column < c.blockwidth + 2; ++column) {
                ASSERT_EQ(at(b[0] + column, top + b[1]), 0u) << column << " at " << c.framewidth;
            }
        }
        EXPECT_TRUE(paddingintact(frame));
    }
}

// The selected day is marked white over its dark hours and into the gaps beside its block; the
// same date in the other years by ticks in their gaps, but for the month names' margin.
TEST_F(History, MarksTheSelectedDay) {
    const int32_t selected = fx::dayof(2020, 8, 20); // producing from slot 24 to 75
    for (const int32_t width : {640, 200}) {
        draw(width, 480, selected);
        const historylayout layout = historyplace();
        const int32_t g = layout.group;
        const int32_t y = top + rowof(8, 20);
        const int32_t x = 20 + layout.width + 4;
        EXPECT_EQ(at(x - 2, y), white);
        EXPECT_EQ(at(x + 24 / g - 1, y), white);
        EXPECT_NE(at(x + 24 / g, y), white);
        EXPECT_NE(at(x + 75 / g, y), white);
        EXPECT_EQ(at(x + 75 / g + 1, y), white);
        EXPECT_EQ(at(x + layout.width + 1, y), white);
        EXPECT_NE(at(x + 30 / g, y - 1), white);
        for (const int32_t other : {20, 20 + 2 * (layout.width + 4)}) {
            EXPECT_EQ(at(other + layout.width, y), palette[192]) << width;
            EXPECT_NE(at(other + 30 / g, y), white) << width;
        }
        EXPECT_EQ(at(20 + 2 * (layout.width + 4) - 1, y), palette[192]) << width;
        EXPECT_EQ(at(19, y), 0u) << width; // nothing runs into the month names' margin
    }
}

// Each year's energy from 1 January to month/day, summed here from the fixture's own readings;
// a star when the log lacks some of those days, a dash when it has none.
std::string yeartodatetext(int32_t year, unsigned month, unsigned day) {
    using namespace std::chrono;
    int64_t units = 0;
    int32_t held = 0;
    for (int32_t d = 0; d < fx::days; ++d) {
        const year_month_day date = fx::dateof(d);
        const bool before = unsigned(date.month()) < month ||
                            (unsigned(date.month()) == month && unsigned(date.day()) <= day);
        if (static_cast<int32_t>(date.year()) == year && before) {
            ++held;
            for (int32_t s = 0; s < 96; ++s) {
                units += fx::units(d, s);
            }
        }
    }
    year_month_day last{std::chrono::year{year} / month / day};
    if (!last.ok()) {
        last = std::chrono::year{year} / month / std::chrono::last; // 29 February, another year
    }
    const int64_t inyear =
        (sys_days{last} - sys_days{std::chrono::year{year} / January / 1}).count() + 1;
    if (held == 0) {
        return "-";
    }
    // In tenths of a kWh, rounded half up.
    const int64_t tenths = (units + 500) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%lld%s", static_cast<long long>(tenths / 10),
                  static_cast<long long>(tenths % 10), held < inyear ? "*" : "");
    return text;
}

TEST_F(History, ReadoutsGiveTheDayAndEachYearToDate) {
    struct readoutcase {
        int32_t year;
        unsigned month, day;
        bool starred;
    };
    const readoutcase cases[] = {
        {2020, 8, 20, true},  // 2019 from June, 2021 to July only
        {2021, 3, 10, false}, // with the quarter "?"; 2019 has no day yet
        {2020, 2, 29, false}, // 2021 to 28 February
        {2019, 12, 31, true},
    };
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (const int32_t width : {640, 120}) {
        for (const readoutcase& c : cases) {
            const int32_t selected =
                fx::dayof(c.year, static_cast<int32_t>(c.month), static_cast<int32_t>(c.day));
            draw(width, 480, selected);
            const historylayout layout = historyplace();
            const int32_t below = top + 366 + 2;
            for (int32_t i = 0; i < 3; ++i) {
                const std::string expected = yeartodatetext(2019 + i, c.month, c.day);
                const int32_t y = below + (layout.width == 24 && i == 1 ? 8 : 0);
                EXPECT_TRUE(
                    showstext(frame, historyblockx(layout, i), y, expected.c_str(), palette[192]))
                    << expected << " for " << 2019 + i << " at " << fx::labelof(selected)
                    << " width " << width;
            }
            int64_t units = 0;
            for (int32_t s = 0; s < 96; ++s) {
                units += fx::units(selected, s);
            }
            char line[64];
            std::snprintf(line, sizeof line, "%s  %5.4f kWh", fx::labelof(selected).c_str(),
                          units / 10000.0);
            EXPECT_TRUE(showstext(frame, 20, below + 18, line, palette[192])) << line;
            std::snprintf(line, sizeof line, "Under each year: kWh 1 Jan to %u %s", c.day,
                          months[c.month - 1]);
            EXPECT_TRUE(showstext(frame, 20, below + 28, line, palette[192])) << line;
            const char* note = "* the log lacks some of those days";
            EXPECT_EQ(showstext(frame, 20, below + 38, note, palette[192]), c.starred) << line;
        }
    }
}

// A frame too short for the whole year shows the rows around the selected day, which stays a
// quarter of them from either end.
TEST_F(History, ShortFrameFollowsTheSelectedDay) {
    struct rowcase {
        int32_t month, day, top;
    };
    // 140 rows shown: 366 - 140 = 226 at most; the selected row kept 35 from either end. The
    // cases run in order, each from where the one before left the rows.
    const rowcase cases[] = {{12, 15, 226}, {6, 1, 152 - 35}, {6, 30, 152 - 35}, {1, 5, 0}};
    for (const rowcase& c : cases) {
        draw(321, 200, fx::dayof(2020, c.month, c.day));
        const historylayout layout = historyplace();
        ASSERT_EQ(layout.rows, 140);
        EXPECT_EQ(historytop, c.top) << c.month << "-" << c.day;
        const int32_t y = top + rowof(c.month, c.day) - historytop;
        EXPECT_EQ(at(20 + 96 + 4 - 2, y), white) << c.month << "-" << c.day;
        EXPECT_TRUE(paddingintact(frame));
    }
}

// The years to show and their width: 96 columns while they fit with their gaps, then 48, then
// 24; beyond that the years around the selected one. A wider frame (a larger window) shows
// more years at full width.
TEST(HistoryLayout, NarrowsBlocksToFitTheYears) {
    struct layoutcase {
        int32_t framewidth, years, selected, width, shown, first, left;
    };
    const layoutcase cases[] = {
        {640, 1, 0, 96, 1, 0, 20},    {640, 6, 5, 96, 6, 0, 20},    {640, 7, 0, 48, 7, 0, 20},
        {640, 12, 11, 48, 12, 0, 20}, {640, 13, 0, 24, 13, 0, 20},  {640, 22, 21, 24, 22, 0, 20},
        {640, 30, 25, 24, 22, 8, 20}, {640, 30, 12, 24, 22, 1, 20}, {640, 30, 0, 24, 22, 0, 20},
        {1016, 10, 0, 96, 10, 0, 20}, {1004, 10, 0, 96, 10, 0, 8},  {1003, 10, 0, 48, 10, 0, 20},
        {321, 3, 0, 96, 3, 0, 20},    {321, 4, 0, 48, 4, 0, 20},    {321, 10, 0, 24, 10, 0, 20},
        {321, 11, 0, 24, 11, 0, 8},   {321, 12, 11, 24, 10, 2, 20}, {50, 3, 2, 24, 1, 2, 20},
    };
    computepalette();
    for (const layoutcase& c : cases) {
        maketable(c.years);
        for (int32_t d = 0; d < c.years; ++d) {
            const std::string label = std::to_string(1990 + d) + "-01-01";
            std::memcpy(daylabels[d], label.c_str(), label.size() + 1);
            setreading(d, 48, 100);
        }
        finishtable();
        ASSERT_EQ(buildcalendar(), 0);
        curday = c.selected;
        viewmode = viewhistory;
        testframe frame;
        locktestframe(frame, c.framewidth, 480, 0);
        const historylayout layout = historyplace();
        const std::string name = std::to_string(c.framewidth) + " x " + std::to_string(c.years);
        EXPECT_EQ(layout.width, c.width) << name;
        EXPECT_EQ(layout.yearsshown, c.shown) << name;
        EXPECT_EQ(layout.firstyear, c.first) << name;
        EXPECT_EQ(layout.left, c.left) << name;
        EXPECT_EQ(layout.rows, 366);
        drawpicture();
        // The month names, or their initials, beside the first day's row, the block after them.
        EXPECT_TRUE(showstext(frame, 0, 10, c.left == 20 ? "Jan" : "J", palette[192], false))
            << name;
        EXPECT_EQ(pixelat(frame, c.left - 1, 10), 0u) << name;
        EXPECT_NE(pixelat(frame, c.left, 10), 0u) << name;
        EXPECT_TRUE(paddingintact(frame));
    }
}

// A log whose labels are no dates has nothing to place: the view says so.
TEST(HistoryLayout, LogWithoutDatesSaysSo) {
    computepalette();
    maketable(10);
    ASSERT_EQ(buildcalendar(), 0);
    viewmode = viewhistory;
    testframe frame;
    locktestframe(frame, 640, 480, 0);
    drawpicture();
    EXPECT_TRUE(showstext(frame, 20, 10, "No day of this log is labelled with a date YYYY-MM-DD.",
                          palette[192]));
    EXPECT_TRUE(paddingintact(frame));
}

} // namespace
