#include <algorithm>
#include <array>
#include <cstring>

#include "draw/drawtarget.h"
#include "draw/fillrect.h"
#include "household/daytable.h"
#include "household/scales.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

constexpr int32_t bands = 74;
constexpr int32_t imageleft = 32;                     // column of slot 0's first pixel
constexpr int32_t imagecolumns = 3 * slotsperday + 1; // x 32 to 320: the last cell is 4 wide

// Ramp entry of a reading: 255 at the overall maximum, factor lower per unit below it (0.109,
// one for about every 9.17 units, unless image-span sets it); 0 for no reading. May come out
// negative far below the maximum.
int32_t cellentry(double v, double factor) {
    if (v == 0) {
        return 0;
    }
    return static_cast<int32_t>(255.99999 - (overallmax - v) * factor);
}

// One pixel row of a day's cells, x 32 to 320. Each cell is 3 pixels wide and the last one 4;
// a cell whose entry is -1 (but the last) takes the colour of the next cell that has its own,
// which is how the picture has always been laid down. Made from the right, so that colour is
// at hand.
void bandrow(int32_t day, double factor, std::array<uint32_t, imagecolumns>* row) {
    const float* cells = &readings[static_cast<int64_t>(day) * slotsperday];
    uint32_t colour = 0;
    for (int32_t s = slotsperday - 1; s >= 0; --s) {
        const int32_t c = cellentry(cells[s], factor);
        if (c != -1 || s == slotsperday - 1) {
            colour = palette[std::clamp(c, 0, 255)];
        }
        uint32_t* at = row->data() + 3 * s;
        at[0] = colour;
        at[1] = colour;
        at[2] = colour;
    }
    (*row)[imagecolumns - 1] = (*row)[imagecolumns - 2];
}

// Copies the row into frame row y, clipped to the frame.
void putrow(const std::array<uint32_t, imagecolumns>& row, int32_t y) {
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
    const double factor = imagefactor();
    std::array<uint32_t, imagecolumns> row{};
    // Band i is rows 2i and 2i + 1, and the last band row 148 too: the cells were always 3 rows
    // high, each band drawn over the one before. scrolltop never passes daycount - 74, so
    // every band drawn but the last has a band drawn below it.
    for (int32_t i = 0; i < bands; ++i) {
        const int32_t day = scrolltop + i;
        if (day < 0 || day >= daycount) {
            continue; // fewer than 74 days: the band stays black
        }
        bandrow(day, factor, &row);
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
