#include "app/appstate.h"
#include "app/daytable.h"
#include "app/homemeter.h"
#include "app/views.h"
#include "draw/printtext.h"

namespace {

constexpr int32_t metertableoffset = 28; // the meter table starts 28 days before day 0

// Day's consumption in kWh from the meter table, or a placeholder when it has no reading.
void printhomesum(int32_t x, int32_t y, uint32_t colour) {
    const uint32_t entry = static_cast<uint32_t>(curday) + metertableoffset;
    if (entry >= homemeter.size()) {
        printtext(x, y, colour, -1, "------");
        return;
    }
    const float g = homemeter[entry] - homemeter[entry - 1];
    if (g >= 0 && g < 16 && homemeter[entry] != 0) {
        printtext(x, y, colour, -1, "%5.4f", g);
    } else {
        printtext(x, y, colour, -1, "?.????");
    }
}

const char* timesuffix(int32_t slot) {
    if (slot < 47) {
        return " AM      ";
    }
    if (slot == 47) {
        return " Noon    ";
    }
    return slot < 95 ? " PM      " : " Midnight";
}

} // namespace

void drawreadouts(int32_t* first, int32_t* last) {
    const uint32_t colour = palette[192];
    // A 64-bit sum cannot overflow even for absurd files; it equals the int sum otherwise.
    int64_t sum = 0;
    int32_t f = slotsperday - 1;
    int32_t l = 0;
    for (int32_t s = 0; s < slotsperday; ++s) {
        const float v = reading(curday, s);
        sum += static_cast<int32_t>(v);
        if (v > 0) {
            f = s < f ? s : f;
            l = s > l ? s : l;
        }
    }
    *first = f;
    *last = l;

    printtext(152, 184, colour, -1, "DUV sum");
    printtext(152, 192, colour, -1, "%5.4f", sum * 0.0001);
    printtext(232, 184, colour, -1, "Home sum:");
    printhomesum(232, 192, colour);
    printtext(32, 192, colour, -1, "%s", daylabels[curday]);
    if (viewmode == viewgraph) {
        const int32_t hour = ((curslot + 45) >> 2) % 12 + 1;
        const int32_t minute = ((curslot + 1) % 4) * 15;
        printtext(125, 24, colour, -1, "%2d:%02d", hour, minute);
        printtext(155, 24, colour, -1, "%s", timesuffix(curslot));
        printtext(128, 32, colour, -1, "%g W", reading(curday, curslot) * 0.4);
    }
}
