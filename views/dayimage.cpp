#include "draw/drawtarget.h"
#include "draw/fillrect.h"
#include "household/daytable.h"
#include "views/cellcolours.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

constexpr int32_t bands = 74;

} // namespace

void drawdayimage() {
    if (curday < scrolltop + 32) {
        scrolltop = curday - 32;
    }
    if (curday > scrolltop + 41) {
        scrolltop = curday - 41;
    }
    if (scrolltop < 0) {
        scrolltop = 0;
    }
    if (scrolltop > daycount - bands) {
        scrolltop = daycount - bands;
    }
    fillrect(0, 0, 32, 152, 0);
    cellrow colours{};
    for (int32_t i = 0; i < bands; ++i) {
        const int32_t day = scrolltop + i;
        if (day < 0 || day >= daycount) {
            continue; // fewer than 74 days: the band stays black
        }
        daycellcolours(day, 1, &colours);
        // A run of cells of one colour is one rectangle; each covers its slots' columns and the
        // first column of the next slot, which the next rectangle draws over.
        int32_t start = 0;
        for (int32_t s = 0; s < slotsperday; ++s) {
            if (s != slotsperday - 1 && colours[s] == colours[s + 1]) {
                continue;
            }
            fillrect(32 + start, 2 * i, 35 + 3 * s, 2 * i + 2, colours[s]);
            start = 3 * s + 3;
        }
    }
}

void drawmarkers(int32_t first, int32_t last) {
    const int32_t y = 2 * (curday - scrolltop);
    fillrect(0, y, 3 * first + 29, y, 0xffffff);
    fillrect(3 * last + 36, y, framewidth, y, 0xffffff);
}
