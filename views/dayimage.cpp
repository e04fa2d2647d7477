#include <algorithm>
#include <array>
#include <cstring>

#include "draw/drawtarget.h"
#include "draw/fillrect.h"
#include "household/daytable.h"
#include "views/cellcolours.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

constexpr int32_t bands = 74;
constexpr int32_t imageleft = 32;                     // column of slot 0's first pixel
constexpr int32_t imagecolumns = 3 * slotsperday + 1; // x 32 to 320: the last cell is 4 wide

using imagerow = std::array<uint32_t, imagecolumns>;

// One pixel row of a day's cells, x 32 to 320: each cell 3 pixels wide and the last one 4.
void bandrow(int32_t day, imagerow* row) {
    const uint32_t* colours = keptcellcolours(day, 1);
    for (int32_t s = 0; s < slotsperday; ++s) {
        uint32_t* at = row->data() + 3 * s;
        at[0] = colours[s];
        at[1] = colours[s];
        at[2] = colours[s];
    }
    (*row)[imagecolumns - 1] = colours[slotsperday - 1];
}

// Copies the row into frame row y, clipped to the frame.
void putrow(const imagerow& row, int32_t y) {
    if (y < 0 || y >= frameheight) {
        return;
    }
    const int32_t count = std::min(imagecolumns, framewidth - imageleft);
    if (count <= 0) {
        return;
    }
    uint8_t* at = framebase + static_cast<int64_t>(y) * framepitch + 4 * imageleft;
    std::memcpy(at, row.data(), static_cast<size_t>(count) * 4);
}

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
    imagerow row{};
    // Band i is rows 2i and 2i + 1, and the last band row 148 too: the cells were always 3 rows
    // high, each band drawn over the one before. scrolltop never passes daycount - 74, so
    // every band drawn but the last has a band drawn below it.
    for (int32_t i = 0; i < bands; ++i) {
        const int32_t day = scrolltop + i;
        if (day < 0 || day >= daycount) {
            continue; // fewer than 74 days: the band stays black
        }
        bandrow(day, &row);
        putrow(row, 2 * i);
        putrow(row, 2 * i + 1);
        if (i == bands - 1) {
            putrow(row, 2 * i + 2);
        }
    }
}

void drawmarkers(int32_t first, int32_t last) {
    const int32_t y = 2 * (curday - scrolltop);
    fillrect(0, y, 3 * first + 29, y, 0xffffff);
    fillrect(3 * last + 36, y, framewidth, y, 0xffffff);
}
