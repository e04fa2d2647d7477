/*
 * Draws the selected day as 96 bars over a labelled grid, with each slot's maximum as a darker
 * envelope above its bar. Background, grid and bars go down in that order, each over the last, and
 * graphbartop turns both readings and maxima into rows so that they share one scale.
 */
#include <algorithm>

#include "draw/drawtarget.h"
#include "draw/fillrect.h"
#include "draw/printtext.h"
#include "household/daytable.h"
#include "household/scales.h"
#include "views/cellcolours.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

// A missing quarter's tick under the axis, in its slot's inner columns.
constexpr int32_t ticktop = graphbaseline + 2;
constexpr int32_t tickbottom = graphbaseline + 5;

} // namespace

// The cast drops the fraction of the row number, which rounds a bar upwards while its top is on
// the frame: 2.5 rows of height end 3 rows above the baseline.
int32_t graphbartop(double u, double rowsperunit) {
    return static_cast<int32_t>(graphbaseline - rowsperunit * u);
}

void drawdaygraph() {
    fillrect(0, 0, framewidth, graphbaseline, 0);
    const int32_t step = graphstep();
    const double rows = graphrowsperunit(step);
    const int32_t form = graphlabelform();
    for (int32_t k = 0; k < graphlines; ++k) {
        const int32_t y = graphbaseline - 8 * k;
        fillrect(32, y, 318, y, palette[44]);
        printtext(0, y - 4, palette[192], -1, "%s", graphlabel(step * k, step, form).data());
    }
    for (int32_t s = 0; s < slotsperday; ++s) {
        // Slots are 3 columns apart but drawn 4 wide, so slot 0 covers 32 to 35 and slot 1 starts
        // on 35, painting over the shared edge.
        const int32_t x = 32 + 3 * s;
        const double v = reading(curday, s);
        const int32_t m = slotmax[s];
        const bool selected = s == curslot;
        const bool hourend = s % 4 == 3;
        if (v < m) {
            const uint32_t outer = palette[selected ? 24 : 28];
            const uint32_t inner = palette[selected ? (hourend ? 12 : 20) : (hourend ? 16 : 24)];
            fillrect(x, graphbartop(m, rows), x + 3, graphbartop(v, rows), outer);
            fillrect(x + 1, graphbartop(m, rows), x + 2, graphbartop(v, rows), inner);
        }
        if (v > 0) {
            const uint32_t outer = palette[selected ? 136 : 104];
            const uint32_t inner =
                palette[selected ? (hourend ? 148 : 140) : (hourend ? 116 : 108)];
            fillrect(x, graphbartop(v, rows), x + 3, graphbaseline, outer);
            fillrect(x + 1, graphbartop(v, rows), x + 2, graphbaseline, inner);
        }
        // A missing quarter reads as zero and gets no bar, so only this tick tells it from a
        // quarter without energy.
        if (cellmissing(curday, s) != 0) {
            fillrect(x + 1, ticktop, x + 2, tickbottom, missinggrey);
        }
    }
}
