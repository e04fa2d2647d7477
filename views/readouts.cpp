#include <array>

#include "draw/printtext.h"
#include "household/consumption.h"
#include "household/dayofbest.h"
#include "household/daytable.h"
#include "household/daytotals.h"
#include "household/logsettings.h"
#include "household/wallclock.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

// Day's consumption in kWh from the meter readings, or a placeholder when there is none.
void printhomesum(int32_t x, int32_t y, uint32_t colour) {
    float kwh = 0;
    const int32_t known = dayconsumption(curday, &kwh);
    if (known == consumptionknown) {
        printtext(x, y, colour, -1, "%5.4f", kwh);
    } else if (known == consumptionmissing) {
        printtext(x, y, colour, -1, "?.????");
    } else {
        printtext(x, y, colour, -1, "------");
    }
}

// The 12-hour clock's part of the day, padded to nine characters, by slotclock12's part.
constexpr std::array<const char*, 4> clocksuffixes = {" AM      ", " Noon    ", " PM      ",
                                                      " Midnight"};
// The same for the two passes of the hour the autumn change repeats, in the same width.
constexpr std::array<const char*, 4> firstpasssuffixes = {" AM 1st  ", " Noon 1st", " PM 1st  ",
                                                          " Mid. 1st"};
constexpr std::array<const char*, 4> secondpasssuffixes = {" AM 2nd  ", " Noon 2nd", " PM 2nd  ",
                                                           " Mid. 2nd"};

// The end of the selected quarter: on the log's standard-time clock, or with a zone set on
// that date's wall clock ("--:--" when the day's label is no date to read it on).
void printslottime(uint32_t colour) {
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t part = clockam;
    if (logsettings.zone == nullptr) {
        slotclock12(curslot, &hour, &minute, &part);
        printtext(125, 24, colour, -1, "%2d:%02d", hour, minute);
        printtext(155, 24, colour, -1, "%s", clocksuffixes[part]);
        return;
    }
    wallclock clock{};
    if (slotwallclock(logsettings.zone, curday, curslot, &clock) == 0) {
        printtext(125, 24, colour, -1, "--:--");
        return;
    }
    clock12(clock.minutes, &hour, &minute, &part);
    printtext(125, 24, colour, -1, "%2d:%02d", hour, minute);
    const std::array<const char*, 4>& suffixes = clock.pass == passfirst    ? firstpasssuffixes
                                                 : clock.pass == passsecond ? secondpasssuffixes
                                                                            : clocksuffixes;
    printtext(155, 24, colour, -1, "%s", suffixes[part]);
}

} // namespace

void drawreadouts(int32_t* first, int32_t* last) {
    const uint32_t colour = palette[192];
    producingspan(curday, first, last);

    printtext(152, 184, colour, -1, "DUV sum");
    printtext(152, 192, colour, -1, "%5.4f", daysumkwh(curday));
    printtext(232, 184, colour, -1, "Home sum:");
    printhomesum(232, 192, colour);
    printtext(32, 192, colour, -1, "%s", daylabels[curday]);
    const int32_t missing = logsettings.showmissing != 0 ? missingquarters(curday) : 0;
    if (missing > 0) {
        printtext(32, 184, colour, -1, "%d missing", missing);
    }
    if (viewmode == viewgraph) {
        const int32_t percent = showsofbest() != 0 ? dayofbest(curday, nullptr) : nobest;
        if (percent != nobest) {
            printtext(128, 16, colour, -1, "%d%% of best", percent);
        }
        printslottime(colour);
        printtext(128, 32, colour, -1, "%g W", slotwatts(curday, curslot));
    }
}
