// Day tables built in memory and text probes for the viewer's tests.
#pragma once
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draw/printtext.h"
#include "household/calendar.h"
#include "household/daytable.h"
#include "tests/support/testframe.h"
#include "views/viewstate.h"

// A table of days with all readings 0 and labels "dN", none on the calendar; the maxima
// recomputed by finishtable.
inline void maketable(int32_t days) {
    freecalendar();
    std::free(daylabels);
    std::free(readings);
    daycount = days;
    daylabels = static_cast<char(*)[labelsize]>(std::calloc(days, labelsize));
    readings = static_cast<float*>(std::calloc(static_cast<size_t>(days) * slotsperday, 4));
    for (int32_t d = 0; d < days; ++d) {
        std::snprintf(daylabels[d], labelsize, "d%d", d);
    }
    slotmax.fill(0);
    overallmax = 0;
    curday = days / 2;
    curslot = 47;
    viewmode = viewgraph;
    scrolltop = 0;
    ++tableversion;
    compareyears = 0;
}

// Labels the table's days with consecutive dates YYYY-MM-DD from first on and places them on
// the calendar (build it again after changing readings, for the year-to-date sums).
inline void labeldates(std::chrono::sys_days first) {
    for (int32_t d = 0; d < daycount; ++d) {
        const std::chrono::year_month_day date{first + std::chrono::days{d}};
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        std::snprintf(daylabels[d], labelsize, "%.11s", text);
    }
    buildcalendar();
}

// As maketable, with consecutive dates from y-m-d as labels, placed on the calendar.
inline void makedatedtable(int32_t days, int32_t y, unsigned m, unsigned d) {
    maketable(days);
    labeldates(
        std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}});
}

inline void setreading(int32_t day, int32_t slot, float v) {
    readings[static_cast<size_t>(day) * slotsperday + slot] = v;
    ++tableversion;
}

inline void finishtable() {
    ++tableversion;
    slotmax.fill(0);
    overallmax = 0;
    for (int32_t d = 0; d < daycount; ++d) {
        for (int32_t s = 0; s < slotsperday; ++s) {
            const int32_t v = static_cast<int32_t>(reading(d, s));
            if (v > 0 && v > slotmax[s]) {
                slotmax[s] = v;
            }
            if (v > overallmax) {
                overallmax = v;
            }
        }
    }
}

// True when the frame shows exactly `text` (transparent, in colour) at (x, y) on black, with
// nothing drawn in the cell that follows it (unless alone is false).
inline bool showstext(testframe& actual, int32_t x, int32_t y, const char* text, uint32_t colour,
                      bool alone = true) {
    testframe expected;
    locktestframe(expected, actual.width, actual.height, 0);
    printtext(x, y, colour, -1, "%s", text);
    const int32_t right = x + 6 * static_cast<int32_t>(std::strlen(text)) + (alone ? 6 : 0);
    bool same = true;
    for (int32_t row = y; row < y + 8; ++row) {
        for (int32_t column = x; column < right && column < actual.width; ++column) {
            same = same && pixelat(actual, column, row) == pixelat(expected, column, row);
        }
    }
    drawinto(actual);
    return same;
}
