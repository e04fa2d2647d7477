#include "tools/makesample/makesample.h"

// A handful of times a year the logger lost readings: mostly one quarter hour, sometimes a few
// in a row, and sometimes a whole morning until it was restarted.
void markmissing(dayunits& units) {
    double r = randomunit();
    int first = 0;
    int count = 0;
    if (r < 0.003) {
        first = 16 + static_cast<int>(randomunit() * 12.0);
        count = 8 + static_cast<int>(randomunit() * 13.0);
    } else if (r < 0.011) {
        first = 30 + static_cast<int>(randomunit() * 44.0);
        count = 1;
    } else if (r < 0.014) {
        first = 28 + static_cast<int>(randomunit() * 44.0);
        count = 2 + static_cast<int>(randomunit() * 4.0);
    }
    for (int slot = first; slot < first + count && slot < slotsperday; slot++) {
        units[slot] = missingreading;
    }
}
