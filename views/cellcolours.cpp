#include "views/cellcolours.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "household/logsettings.h"
#include "household/scales.h"
#include "views/palette.h"

namespace {

// A quarter whose field was "?": its reading is -0.
bool quartermissing(float reading) {
    return reading == 0.0f && std::signbit(reading);
}

// The colours of one day's cells of group quarters each, made from the right so that the
// colour a cell of entry -1 takes is at hand. The group is a constant here so that the sum of
// its quarters unrolls. Ramp entry of a cell: 255 at the peak, factor lower per unit below it;
// 0 for no reading; it may come out negative far below the peak. With showmissing, a cell that
// holds a missing quarter is missinggrey, and a cell of entry -1 before it takes its own entry.
template <int32_t group>
void groupcolours(const float* quarters, double peak, double factor, bool showmissing,
                  uint32_t* colours) {
    constexpr int32_t cells = slotsperday / group;
    uint32_t next = 0;
    bool nextmissing = false;
    for (int32_t cell = cells - 1; cell >= 0; --cell) {
        double v = quarters[cell * group];
        bool missing = showmissing && quartermissing(quarters[cell * group]);
        for (int32_t k = 1; k < group; ++k) {
            v += quarters[cell * group + k];
            missing = missing || (showmissing && quartermissing(quarters[cell * group + k]));
        }
        if (group != 1) {
            v = v / group;
        }
        const int32_t c = v == 0 ? 0 : static_cast<int32_t>(255.99999 - (peak - v) * factor);
        if (missing) {
            next = missinggrey;
        } else if (c != -1 || cell == cells - 1 || nextmissing) {
            next = palette[std::clamp(c, 0, 255)];
        }
        colours[cell] = next;
        nextmissing = missing;
    }
}

void makecolours(int32_t day, int32_t group, double factor, uint32_t* colours) {
    const double peak = overallmax;
    const float* quarters = &readings[static_cast<int64_t>(day) * slotsperday];
    const bool showmissing = logsettings.showmissing != 0;
    if (group == 4) {
        groupcolours<4>(quarters, peak, factor, showmissing, colours);
    } else if (group == 2) {
        groupcolours<2>(quarters, peak, factor, showmissing, colours);
    } else {
        groupcolours<1>(quarters, peak, factor, showmissing, colours);
    }
}

// What the kept colours were made from (the image's scale is the peak's and the setting's):
// when any of it changes they are made again.
struct colourkey {
    uint32_t version;
    const float* table;
    int32_t days;
    int32_t peak;
    double span;
    int32_t showmissing;
    int32_t group;
};

bool samekey(const colourkey& a, const colourkey& b) {
    return a.version == b.version && a.table == b.table && a.days == b.days && a.peak == b.peak &&
           a.span == b.span && a.showmissing == b.showmissing && a.group == b.group;
}

colourkey keptkey{};
uint32_t* kept = nullptr; // keptroom days of 96 / group colours
uint8_t* made = nullptr;  // 1 for a day whose colours are kept
int32_t keptroom = 0;     // days the two tables hold
cellrow unkept{};         // the colours when no room could be had

} // namespace

int32_t cellmissing(int32_t day, int32_t slot) {
    return logsettings.showmissing != 0 && readingmissing(day, slot) ? 1 : 0;
}

void daycellcolours(int32_t day, int32_t group, cellrow* colours) {
    makecolours(day, group, imagefactor(), colours->data());
}

const uint32_t* keptcellcolours(int32_t day, int32_t group) {
    const colourkey key{tableversion,
                        readings,
                        daycount,
                        overallmax,
                        logsettings.imagespan,
                        logsettings.showmissing,
                        group};
    if (!samekey(key, keptkey)) {
        keptkey = key;
        if (daycount > keptroom) {
            std::free(kept);
            std::free(made);
            kept = static_cast<uint32_t*>(
                std::malloc(static_cast<size_t>(daycount) * slotsperday * sizeof(uint32_t)));
            made = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(daycount)));
            keptroom = kept != nullptr && made != nullptr ? daycount : 0;
        }
        if (keptroom > 0) {
            std::memset(made, 0, static_cast<size_t>(keptroom));
        }
    }
    if (day < 0 || day >= keptroom) {
        makecolours(day, group, imagefactor(), unkept.data());
        return unkept.data();
    }
    uint32_t* colours = kept + static_cast<int64_t>(day) * (slotsperday / group);
    if (made[day] == 0) {
        makecolours(day, group, imagefactor(), colours);
        made[day] = 1;
    }
    return colours;
}
