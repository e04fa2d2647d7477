/*
 * Turns a reading into a ramp entry and then a colour, testing for a missing quarter first because
 * its reading is zero too.
 */
#include "views/imagecell.h"

#include <algorithm>

#include "household/daytable.h"
#include "household/logsettings.h"
#include "views/palette.h"

int32_t cellentry(double v, double factor) {
    if (v == 0) {
        return 0;
    }
    // The peak itself truncates to 255; with factor 2, a reading 10 units lower gives 235.
    return static_cast<int32_t>(255.99999 - (overallmax - v) * factor);
}

int32_t cellmissing(int32_t day, int32_t slot) {
    return logsettings.showmissing != 0 && readingmissing(day, slot) ? 1 : 0;
}

uint32_t cellcolour(int32_t day, int32_t slot, double factor, int32_t* entry) {
    if (cellmissing(day, slot) != 0) {
        *entry = missingentry;
        return missinggrey;
    }
    *entry = cellentry(reading(day, slot), factor);
    return palette[static_cast<size_t>(std::clamp(*entry, 0, 255))];
}
