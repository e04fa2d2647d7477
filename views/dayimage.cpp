#include "draw/drawtarget.h"
#include "draw/fillrect.h"
#include "household/daytable.h"
#include "household/scales.h"
#include "views/imagecell.h"
#include "views/palette.h"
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
    const double factor = imagefactor();
    for (int32_t i = 0; i < bands; ++i) {
        const int32_t day = scrolltop + i;
        if (day < 0 || day >= daycount) {
            continue; // fewer than 74 days: the band stays black
        }
        int32_t start = 0;
        for (int32_t s = 0; s < slotsperday; ++s) {
            int32_t c = 0;
            const uint32_t colour = cellcolour(day, s, factor, &c);
            if (c == -1 && s != slotsperday - 1) {
                continue; // the next drawn cell covers this one's columns
            }
            if (c == missingentry && start < 3 * s) {
                // The cells left to this one keep the ramp's colour; the grey is its own.
                fillrect(32 + start, 2 * i, 32 + 3 * s, 2 * i + 2, palette[0]);
                start = 3 * s;
            }
            fillrect(32 + start, 2 * i, 35 + 3 * s, 2 * i + 2, colour);
            start = 3 * s + 3;
        }
    }
}

void drawmarkers(int32_t first, int32_t last) {
    const int32_t y = 2 * (curday - scrolltop);
    fillrect(0, y, 3 * first + 29, y, 0xffffff);
    fillrect(3 * last + 36, y, framewidth, y, 0xffffff);
}
