/*
 * Lays the other years' readings for the selected date over the day graph. The selected day gives
 * a year index and a calendar row; the index picks the window of years, and the row finds the
 * matching day in each of them. This has to run after drawdaygraph, which blacks out everything
 * down to the baseline, legend rows included. A selected day without a calendar year draws
 * nothing.
 */
#include "views/compareyears.h"

#include <algorithm>

#include "draw/fillrect.h"
#include "draw/printtext.h"
#include "household/calendar.h"
#include "household/daytable.h"
#include "household/daytotals.h"
#include "household/scales.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

// One year's day as a step line over the 96 slots; nothing along the baseline, so the grid's
// bottom line and the night stay as they are.
void drawoutline(int32_t day, uint32_t colour, double rows) {
    int32_t previous = graphbaseline;
    for (int32_t s = 0; s < slotsperday; ++s) {
        const int32_t x = 32 + 3 * s;
        const float v = reading(day, s);
        const int32_t top = v > 0 ? graphbartop(v, rows) : graphbaseline;
        if (top != graphbaseline) {
            fillrect(x, top, x + 3, top, colour);
        }
        if (top != previous) {
            fillrect(x, std::min(top, previous), x, std::max(top, previous), colour);
        }
        previous = top;
    }
    // The last slot has no successor to draw its falling edge, so a line still above the baseline
    // is closed here, at column 320.
    if (previous != graphbaseline) {
        fillrect(32 + 3 * slotsperday, previous, 32 + 3 * slotsperday, graphbaseline, colour);
    }
}

} // namespace

void compareyearspan(int32_t selected, int32_t first, int32_t last, int32_t* from, int32_t* to) {
    const int32_t shown = static_cast<int32_t>(compareyearcolours.size());
    int32_t start = selected - (shown - 1) / 2;
    start = std::min(start, last - shown + 1);
    // The lower bound is applied last so that it wins when there are fewer years than colours.
    // With six colours and years 0 to 9, selected 5 gives 3 to 8 and selected 9 gives 4 to 9; with
    // years 0 to 3 the start falls to -2 and comes back to 0.
    start = std::max(start, first);
    *from = start;
    *to = std::min(last, start + shown - 1);
}

void drawcompareyears() {
    const int32_t selected = dayyearindex(curday);
    if (selected < 0) {
        return;
    }
    const int32_t row = daycalendarrow(curday);
    int32_t from = 0;
    int32_t to = 0;
    compareyearspan(selected, 0, calendaryearcount - 1, &from, &to);
    const double rows = graphrowsperunit(graphstep());
    int32_t entry = 0;
    for (int32_t index = from; index <= to; ++index) {
        if (index == selected) {
            continue;
        }
        const uint32_t colour =
            compareyearcolours[static_cast<size_t>(index) % compareyearcolours.size()];
        const int32_t year = calendaryears[index];
        // 29 February has no row in a common year: that year has no such day.
        const int32_t day = calendarday(index, row);
        const int32_t x = compareentrywidth * (entry % compareentriesperrow);
        const int32_t y = 8 * (entry / compareentriesperrow);
        if (day >= 0) {
            drawoutline(day, colour, rows);
            printtext(x, y, colour, -1, "%d %5.4f", year, daysumkwh(day));
        } else {
            printtext(x, y, colour, -1, "%d ------", year);
        }
        // Counts only the years drawn, so the selected one leaves no hole in the legend; a fifth
        // entry starts the second row.
        ++entry;
    }
}
