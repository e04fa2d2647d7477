#include "views/history.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "draw/drawtarget.h"
#include "draw/fillrect.h"
#include "draw/printtext.h"
#include "household/calendar.h"
#include "household/daytable.h"
#include "household/daytotals.h"
#include "household/logsettings.h"
#include "views/cellcolours.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

constexpr std::array<const char*, 12> monthnames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<int32_t, 3> blockwidths = {96, 48, 24};
constexpr std::array<int32_t, 2> lefts = {historyleft, historyleftnarrow};
constexpr uint32_t white = 0xffffff;

// Keeps the selected row a quarter of the shown rows away from their ends while the whole year
// does not fit, as the multi-day image keeps its selected day in its middle bands.
void keeprowinside(int32_t row, int32_t rows) {
    const int32_t margin = rows / 4;
    if (row >= 0 && row < historytop + margin) {
        historytop = row - margin;
    }
    if (row >= 0 && row > historytop + rows - 1 - margin) {
        historytop = row - (rows - 1 - margin);
    }
    historytop = std::clamp(historytop, 0, calendarrows - rows);
}

// One day as a row of cells, one pixel each, clipped to the frame.
void drawdayrow(int32_t day, int32_t x, int32_t y, const historylayout& layout) {
    if (y < 0 || y >= frameheight) {
        return;
    }
    const uint32_t* colours = keptcellcolours(day, layout.group);
    const int32_t first = std::max(0, -x);
    const int32_t end = std::min(layout.width, framewidth - x);
    if (first >= end) {
        return;
    }
    uint8_t* row = framebase + static_cast<int64_t>(y) * framepitch;
    std::memcpy(row + 4 * static_cast<int64_t>(x + first), colours + first,
                static_cast<size_t>(end - first) * 4);
}

// The selected day: white over its dark hours across its block and into the gaps beside it, as
// the multi-day image marks it; the same date in the other years by short ticks in their gaps.
void drawselection(const historylayout& layout, int32_t year, int32_t row) {
    const int32_t y = historytoprow + row - historytop;
    if (row < 0 || y < historytoprow || y >= historytoprow + layout.rows) {
        return;
    }
    for (int32_t i = 0; i < layout.yearsshown; ++i) {
        const int32_t x = historyblockx(layout, i);
        // Left of the first block stand the month names: no mark runs into them.
        const int32_t left = std::max(x - 2, layout.left);
        if (layout.firstyear + i != year) {
            fillrect(left, y, x - 1, y, palette[192]);
            fillrect(x + layout.width, y, x + layout.width + 1, y, palette[192]);
            continue;
        }
        int32_t first = 0;
        int32_t last = 0;
        producingspan(curday, &first, &last);
        fillrect(left, y, x + first / layout.group - 1, y, white);
        fillrect(x + last / layout.group + 1, y, x + layout.width + 1, y, white);
    }
}

// Under each block its year's energy from 1 January to the selected date; a star when the log
// lacks some of those days, a dash when it has none. At 24 columns the figures alternate
// between two rows to keep their width. 1 when a figure has a star.
int32_t drawyeartodate(const historylayout& layout, int32_t row, int32_t y) {
    int32_t starred = 0;
    for (int32_t i = 0; i < layout.yearsshown; ++i) {
        const int32_t year = layout.firstyear + i;
        const int32_t x = historyblockx(layout, i);
        const int32_t ty = y + (layout.width == 24 && i % 2 == 1 ? 8 : 0);
        const int32_t held = yeardaysheld(year, row);
        if (held == 0) {
            printtext(x, ty, palette[192], -1, "-");
            continue;
        }
        const bool partial = held < yeardaysin(year, row);
        starred |= partial ? 1 : 0;
        // Tenths of a kWh from the whole tenths of a watt-hour, rounded half away from zero,
        // so that no float rounding can move the last digit.
        const int64_t units = yeartodate(year, row);
        const int64_t tenths = (units < 0 ? units - 500 : units + 500) / 1000;
        const int64_t size = tenths < 0 ? -tenths : tenths;
        printtext(x, ty, palette[192], -1, "%s%lld.%lld%s", tenths < 0 ? "-" : "",
                  static_cast<long long>(size / 10), static_cast<long long>(size % 10),
                  partial ? "*" : "");
    }
    return starred;
}

} // namespace

historylayout historyplace() {
    historylayout layout{};
    const int32_t years = calendaryearcount;
    int32_t fit = 0;
    for (int32_t width : blockwidths) {
        for (int32_t left : lefts) {
            layout.width = width;
            layout.left = left;
            fit = std::max((framewidth - left + historygap) / (width + historygap), 1);
            if (years <= fit) {
                break;
            }
        }
        if (years <= fit) {
            break;
        }
    }
    if (years > fit) {
        // More years than the narrowest blocks hold: the names, and the years around the
        // selected one.
        layout.left = historyleft;
        fit = std::max((framewidth - historyleft + historygap) / (24 + historygap), 1);
    }
    layout.group = slotsperday / layout.width;
    layout.yearsshown = std::min(years, fit);
    const int32_t selected = std::max(dayyearindex(curday), 0);
    layout.firstyear = std::clamp(selected - layout.yearsshown / 2, 0, years - layout.yearsshown);
    layout.rows = std::clamp(frameheight - historytoprow - historyreadout, 1, calendarrows);
    return layout;
}

void drawhistory() {
    const uint32_t text = palette[192];
    if (calendaryearcount == 0) {
        printtext(historyleft, historytoprow, text, -1,
                  "No day of this log is labelled with a date YYYY-MM-DD.");
        return;
    }
    const historylayout layout = historyplace();
    const int32_t row = daycalendarrow(curday);
    const int32_t year = dayyearindex(curday);
    keeprowinside(row, layout.rows);

    for (int32_t m = 0; m < 12; ++m) {
        const int32_t y = calendarrow(m + 1, 1) - historytop;
        if (y >= 0 && y + 8 <= layout.rows) {
            printtext(0, historytoprow + y, text, -1, "%.*s", layout.left == historyleft ? 3 : 1,
                      monthnames[m]);
        }
    }
    for (int32_t i = 0; i < layout.yearsshown; ++i) {
        const int32_t shown = layout.firstyear + i;
        const int32_t x = historyblockx(layout, i);
        printtext(x, 1, shown == year ? white : text, -1, "%d", calendaryears[shown]);
        for (int32_t r = 0; r < layout.rows; ++r) {
            const int32_t day = calendarday(shown, historytop + r);
            if (day >= 0) {
                drawdayrow(day, x, historytoprow + r, layout);
            }
        }
    }
    drawselection(layout, year, row);

    const int32_t below = historytoprow + layout.rows + 2;
    const int32_t missing = logsettings.showmissing != 0 ? missingquarters(curday) : 0;
    if (missing > 0) {
        printtext(layout.left, below + 18, text, -1, "%s  %5.4f kWh  %d missing", daylabels[curday],
                  daysumkwh(curday), missing);
    } else {
        printtext(layout.left, below + 18, text, -1, "%s  %5.4f kWh", daylabels[curday],
                  daysumkwh(curday));
    }
    if (row < 0) {
        printtext(layout.left, below + 28, text, -1, "This day's label is not a date.");
        return;
    }
    const int32_t starred = drawyeartodate(layout, row, below);
    int32_t month = 0;
    int32_t day = 0;
    calendarmonthday(row, &month, &day);
    printtext(layout.left, below + 28, text, -1, "Under each year: kWh 1 Jan to %d %s", day,
              monthnames[month - 1]);
    if (starred != 0) {
        printtext(layout.left, below + 38, text, -1, "* the log lacks some of those days");
    }
}
