#include "views/cellcolours.h"

#include <algorithm>

#include "household/logsettings.h"
#include "household/scales.h"
#include "views/palette.h"

namespace {

// Ramp entry of a reading: 255 at the overall maximum, factor lower per unit below it; 0 for no
// reading. May come out negative far below the maximum.
int32_t cellentry(double v, double factor) {
    if (v == 0) {
        return 0;
    }
    return static_cast<int32_t>(255.99999 - (overallmax - v) * factor);
}

} // namespace

int32_t cellmissing(int32_t day, int32_t slot) {
    return logsettings.showmissing != 0 && readingmissing(day, slot) ? 1 : 0;
}

void daycellcolours(int32_t day, int32_t group, cellrow* colours) {
    const double factor = imagefactor();
    const int32_t cells = slotsperday / group;
    bool nextmissing = false;
    for (int32_t cell = cells - 1; cell >= 0; --cell) {
        double v = reading(day, cell * group);
        bool missing = cellmissing(day, cell * group) != 0;
        for (int32_t k = 1; k < group; ++k) {
            v += reading(day, cell * group + k);
            missing = missing || cellmissing(day, cell * group + k) != 0;
        }
        const int32_t c = cellentry(group == 1 ? v : v / group, factor);
        if (missing) {
            (*colours)[cell] = missinggrey;
        } else if (c == -1 && cell != cells - 1 && !nextmissing) {
            (*colours)[cell] = (*colours)[cell + 1];
        } else {
            (*colours)[cell] = palette[std::clamp(c, 0, 255)];
        }
        nextmissing = missing;
    }
}
