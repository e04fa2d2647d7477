/*
 * Adds up the quarters of the selected days by UTC hour, then writes a row with the running total
 * for each complete hour. The map is keyed by hours since 1970, so the rows come out in time order
 * whatever the order of the days. An hour left out adds nothing to the running total.
 */
#include "tools/export/hastatistics.h"

#include <date/date.h>

#include <array>
#include <cinttypes>
#include <cstring>
#include <map>

#include "household/daytable.h"
#include "household/meterfile.h"
#include "tools/export/exportzone.h"

namespace {

constexpr int64_t HOURSECONDS = 3600;

struct hourtotal {
    int64_t tenths = 0; // tenths of a watt-hour, each quarter truncated as the day's total is
    int32_t quarters = 0;
    int32_t missing = 0; // quarters written "?"
};

// Division rounds towards zero, which would put -900 seconds into hour 0; here it goes into hour
// -1, where it belongs.
int64_t floordiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Takes seconds already shifted to the wall clock, so the calendar types serve without a zone:
// 5400 gives 01.01.1970 01:30.
std::string walltext(int64_t wall) {
    const date::sys_days day{date::days{floordiv(wall, 86400)}};
    const date::year_month_day ymd{day};
    const int64_t minutes = (wall - floordiv(wall, 86400) * 86400) / 60;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%02u.%02u.%04d %02d:%02d",
                  static_cast<unsigned>(ymd.day()), static_cast<unsigned>(ymd.month()),
                  static_cast<int>(ymd.year()), static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return text.data();
}

} // namespace

int32_t writehastatistics(FILE* file, const exportplan& plan) {
    zonecache cache;
    cache.zone = plan.zone;
    std::map<int64_t, hourtotal> hours;
    for (int32_t day = 0; day < daycount; ++day) {
        int32_t days = 0;
        if (!selectedday(plan.filter, day) ||
            parsedate(daylabels[day], std::strlen(daylabels[day]), &days) != 1) {
            continue;
        }
        for (int32_t slot = 0; slot < slotsperday; ++slot) {
            // An hour may draw on two days. In a zone 5:30 ahead of UTC a day starts at 18:30 UTC,
            // so its first two quarters share an hour with the last two of the day before.
            hourtotal& hour = hours[floordiv(quarterutc(&cache, days, slot), HOURSECONDS)];
            hour.tenths += static_cast<int32_t>(reading(day, slot));
            ++hour.quarters;
            hour.missing += readingmissing(day, slot) ? 1 : 0;
        }
    }
    if (std::fputs("statistic_id,unit,start,state,sum\n", file) < 0) {
        return -1;
    }
    int64_t running = 0;
    int64_t leftout = 0;
    int64_t partial = 0;
    for (const auto& [hour, total] : hours) {
        // An hour with a missing quarter counts as left out even if it is also short of quarters,
        // so that none is counted twice.
        if (total.missing > 0 || total.quarters < 4) {
            leftout += total.missing > 0 ? 1 : 0;
            partial += total.missing > 0 ? 0 : 1;
            continue;
        }
        running += total.tenths;
        const int64_t utc = hour * HOURSECONDS;
        const double kwh = static_cast<double>(running) * 0.0001;
        // The offset is looked up for each hour, so the start times follow daylight saving.
        if (std::fprintf(file, "%s,kWh,%s,%.4f,%.4f\n", plan.statisticid.c_str(),
                         walltext(utc + walloffset(&cache, utc)).c_str(), kwh, kwh) < 0) {
            return -1;
        }
    }
    // The notice goes to stderr to keep the CSV free of it, and the result is still 0.
    if (leftout > 0 || partial > 0) {
        std::fprintf(stderr,
                     "quorvex-export: %" PRId64 " hours left out: %" PRId64
                     " hold a missing quarter (?), %" PRId64 " lie partly outside the log\n",
                     leftout + partial, leftout, partial);
    }
    return 0;
}
