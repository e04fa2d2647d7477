/*
 * Works out a day's figures from the loaded table at the moment of the call and keeps no results,
 * so they follow a newly loaded table at once. Some functions scan the 96 readings, others turn a
 * slot number into the clock time its quarter ends. Day and slot are not range-checked here, so
 * callers must pass ones the table holds.
 */
#include "household/daytotals.h"

#include "household/daytable.h"

namespace {

constexpr int32_t minutesperslot = 15;
constexpr int32_t noon = 12 * 60;
constexpr int32_t midnight = 24 * 60;
constexpr double kwhperunit = 0.0001; // a reading counts tenths of a watt-hour
constexpr double wattsperunit = 0.4;  // 0.1 Wh in a quarter hour is 0.4 W on average

} // namespace

int64_t daysum(int32_t day) {
    // A 64-bit sum cannot overflow even for absurd files; it equals the int sum otherwise.
    int64_t sum = 0;
    for (int32_t s = 0; s < slotsperday; ++s) {
        // Truncation comes before adding: two readings of 10.7 add 20, not 21.
        sum += static_cast<int32_t>(reading(day, s));
    }
    return sum;
}

double daysumkwh(int32_t day) {
    return daysum(day) * kwhperunit;
}

int32_t missingquarters(int32_t day) {
    int32_t count = 0;
    for (int32_t s = 0; s < slotsperday; ++s) {
        count += readingmissing(day, s) ? 1 : 0;
    }
    return count;
}

void producingspan(int32_t day, int32_t* first, int32_t* last) {
    // Starting from the opposite ends lets the first positive slot replace both: a day with only
    // slot 40 producing gives 40 and 40.
    int32_t f = slotsperday - 1;
    int32_t l = 0;
    for (int32_t s = 0; s < slotsperday; ++s) {
        if (reading(day, s) > 0) {
            f = s < f ? s : f;
            l = s > l ? s : l;
        }
    }
    *first = f;
    *last = l;
}

int32_t peakslot(int32_t day) {
    int32_t peak = -1;
    for (int32_t s = 0; s < slotsperday; ++s) {
        const float v = reading(day, s);
        // The strict comparison keeps the earliest of equal peaks.
        if (v > 0 && (peak < 0 || v > reading(day, peak))) {
            peak = s;
        }
    }
    return peak;
}

double slotwatts(int32_t day, int32_t slot) {
    return reading(day, slot) * wattsperunit + 0.0; // a missing quarter's -0 shows as 0
}

int32_t slotendminutes(int32_t slot) {
    return (slot + 1) * minutesperslot;
}

void slotclock24(int32_t slot, int32_t* hour, int32_t* minute) {
    const int32_t m = slotendminutes(slot);
    *hour = m / 60;
    *minute = m % 60;
}

// Adding 11 before the remainder and 1 after it turns hour 0 into 12: minute 15 gives 11 % 12 + 1
// = 12, and minute 780 gives 24 % 12 + 1 = 1.
void clock12(int32_t minutes, int32_t* hour, int32_t* minute, int32_t* part) {
    *hour = (minutes / 60 + 11) % 12 + 1;
    *minute = minutes % 60;
    if (minutes < noon) {
        *part = clockam;
    } else if (minutes == noon) {
        *part = clocknoon;
    } else if (minutes < midnight) {
        *part = clockpm;
    } else {
        *part = clockmidnight;
    }
}

void slotclock12(int32_t slot, int32_t* hour, int32_t* minute, int32_t* part) {
    clock12(slotendminutes(slot), hour, minute, part);
}
