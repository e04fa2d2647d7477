#include "household/dayofbest.h"

#include "household/daydates.h"
#include "household/daytable.h"
#include "household/daytotals.h"

namespace {

int64_t total(int32_t day, const int64_t* totals) {
    return totals != nullptr ? totals[day] : daysum(day);
}

// The first day whose date is at least date; days whose labels are no dates count as earlier.
int32_t firstfrom(int32_t date) {
    int32_t low = 0;
    int32_t high = daycount;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        int32_t at = 0;
        if (daylabeldate(middle, &at) == 0 || at < date) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// The year of the first (last) day whose label is a date, looking from that end.
int32_t endyear(bool last, int32_t fallback) {
    for (int32_t i = 0; i < daycount; ++i) {
        int32_t date = 0;
        if (daylabeldate(last ? daycount - 1 - i : i, &date) != 0) {
            return civilofdate(date).year;
        }
    }
    return fallback;
}

} // namespace

int32_t dayofbest(int32_t day, const int64_t* totals) {
    int32_t date = 0;
    if (daylabeldate(day, &date) == 0 || missingquarters(day) == slotsperday) {
        return nobest;
    }
    const int64_t own = total(day, totals);
    if (own < 0) {
        return nobest;
    }
    const civildate c = civilofdate(date);
    int32_t firstyear = endyear(false, c.year);
    int32_t lastyear = endyear(true, c.year);
    if (firstyear > lastyear) {
        const int32_t swap = firstyear;
        firstyear = lastyear;
        lastyear = swap;
    }
    int64_t best = own;
    // A window reaches into the year before and after its own.
    for (int32_t year = firstyear - 1; year <= lastyear + 1; ++year) {
        int32_t low = 0;
        int32_t high = 0;
        if (c.day > monthlength(year, c.month)) { // 29 February in a year without one
            low = dateofcivil(year, c.month, c.day - 1) - (bestwindowdays - 1);
            high = dateofcivil(year, c.month + 1, 1) + (bestwindowdays - 1);
        } else {
            const int32_t centre = dateofcivil(year, c.month, c.day);
            low = centre - bestwindowdays;
            high = centre + bestwindowdays;
        }
        for (int32_t d = firstfrom(low); d < daycount; ++d) {
            int32_t at = 0;
            if (daylabeldate(d, &at) == 0) {
                continue;
            }
            if (at > high) {
                break;
            }
            const int64_t t = total(d, totals);
            best = t > best ? t : best;
        }
    }
    if (best <= 0) {
        return nobest;
    }
    return static_cast<int32_t>(own * 100 / best);
}
