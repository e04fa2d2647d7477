/*
 * Gives a dated day a place, year index * 366 + row, and answers calendar questions from arrays
 * indexed by it. buildcalendar fills both directions, places from day to place and cells from
 * place to day, and then the running sums and counts, so a year-to-date figure is a single lookup.
 * These arrays are replaced together by a build and released by freecalendar. Nothing here notices
 * a change of the day table, so a new table needs a new build.
 */
#include "household/calendar.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "household/daytable.h"
#include "household/daytotals.h"
#include "household/meterfile.h"

int32_t calendaryearcount = 0;
int32_t* calendaryears = nullptr;

namespace {

// Days before each month in a leap year: the row of its first day.
constexpr std::array<int32_t, 13> monthstart = {0,   31,  60,  91,  121, 152, 182,
                                                213, 244, 274, 305, 335, 366};

int32_t* cells = nullptr;   // calendaryearcount x calendarrows: the day at each place, or -1
int64_t* running = nullptr; // per place: the year's daysum through it
int32_t* held = nullptr;    // per place: the days the log holds in the year through it
int32_t* places = nullptr;  // per day: yearindex x calendarrows + row, or -1
int32_t placedcount = 0;    // days in places

struct datedday {
    int32_t year;
    int32_t row;
};

// The year and row of a label, or year 0 with row -1 when it is not a date.
datedday dateofday(int32_t day) {
    int32_t date = 0;
    // The length is bounded by the label's array, so the scan stops there even without a
    // terminating zero.
    const size_t length = strnlen(daylabels[day], labelsize);
    if (parsedate(daylabels[day], length, &date) == 0) {
        return {0, -1};
    }
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{date}}};
    return {static_cast<int32_t>(ymd.year()),
            calendarrow(static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
                        static_cast<int32_t>(static_cast<unsigned>(ymd.day())))};
}

// Asks for at least one element, because malloc(0) may return null and buildcalendar would take
// that for memory running out.
template <typename T> T* allocated(int64_t count) {
    return static_cast<T*>(
        std::malloc(static_cast<size_t>(std::max<int64_t>(count, 1)) * sizeof(T)));
}

} // namespace

// Resetting the pointers makes a second call harmless, and the zero counts make the lookups' range
// checks reject any index.
void freecalendar() {
    std::free(calendaryears);
    std::free(cells);
    std::free(running);
    std::free(held);
    std::free(places);
    held = nullptr;
    calendaryears = nullptr;
    cells = nullptr;
    running = nullptr;
    places = nullptr;
    calendaryearcount = 0;
    placedcount = 0;
}

int32_t buildcalendar() {
    // The old calendar goes first, so a failure below leaves an empty one, not one that describes
    // an earlier table.
    freecalendar();
    datedday* dated = allocated<datedday>(daycount);
    int32_t* years = allocated<int32_t>(daycount);
    places = allocated<int32_t>(daycount);
    if (dated == nullptr || years == nullptr || places == nullptr) {
        std::free(dated);
        std::free(years);
        freecalendar();
        return -1;
    }
    int32_t yearcount = 0;
    for (int32_t d = 0; d < daycount; ++d) {
        dated[d] = dateofday(d);
        if (dated[d].row >= 0) {
            years[yearcount++] = dated[d].year;
        }
    }
    // Sorting puts equal years side by side for unique: 2021, 2020, 2021 becomes 2020, 2021. The
    // sorted order is also what lower_bound needs below.
    std::sort(years, years + yearcount);
    yearcount = static_cast<int32_t>(std::unique(years, years + yearcount) - years);
    const int64_t placecount = int64_t{yearcount} * calendarrows;
    cells = allocated<int32_t>(placecount);
    running = allocated<int64_t>(placecount);
    held = allocated<int32_t>(placecount);
    if (cells == nullptr || running == nullptr || held == nullptr) {
        std::free(dated);
        std::free(years);
        freecalendar();
        return -1;
    }
    // The calendar takes over years, so from here on freecalendar releases it and only dated is
    // still freed locally.
    calendaryears = years;
    calendaryearcount = yearcount;
    placedcount = daycount;
    std::fill(cells, cells + placecount, -1);
    for (int32_t d = 0; d < daycount; ++d) {
        places[d] = -1;
        if (dated[d].row >= 0) {
            const int32_t index = static_cast<int32_t>(
                std::lower_bound(years, years + yearcount, dated[d].year) - years);
            // A date written twice shows its later line.
            places[d] = index * calendarrows + dated[d].row;
            // Days with the same date keep the same place, but the cell holds just the last of
            // them, so the sums below count that date once.
            cells[places[d]] = d;
        }
    }
    std::free(dated);
    for (int32_t y = 0; y < yearcount; ++y) {
        int64_t sum = 0;
        int32_t count = 0;
        for (int32_t r = 0; r < calendarrows; ++r) {
            const int32_t day = cells[y * calendarrows + r];
            // A place without a day carries the totals so far forward, so a lookup at an empty row
            // still gives the figure through it.
            sum += day >= 0 ? daysum(day) : 0;
            count += day >= 0 ? 1 : 0;
            running[y * calendarrows + r] = sum;
            held[y * calendarrows + r] = count;
        }
    }
    return 0;
}

bool leapyear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t calendarrow(int32_t month, int32_t day) {
    // The month must be 1 to 12, as it indexes the table unchecked. 1 March is 60 + 1 - 1 = row 60
    // in leap and common years alike.
    return monthstart[month - 1] + day - 1;
}

void calendarmonthday(int32_t row, int32_t* month, int32_t* day) {
    int32_t m = 1;
    // Row 59 passes January (59 >= 31) and stops at February (59 < 60), giving day 59 - 31 + 1 =
    // 29. The limit of 12 keeps the closing 366 from being read as a month.
    while (m < 12 && row >= monthstart[m]) {
        ++m;
    }
    *month = m;
    *day = row - monthstart[m - 1] + 1;
}

int32_t calendarday(int32_t yearindex, int32_t row) {
    // yearstep relies on this check: its search outwards from a row runs past both ends of the
    // year.
    if (yearindex < 0 || yearindex >= calendaryearcount || row < 0 || row >= calendarrows) {
        return -1;
    }
    return cells[yearindex * calendarrows + row];
}

int32_t dayyearindex(int32_t day) {
    // The bound is the day count at the last build, which is the size of places, not the current
    // daycount.
    if (day < 0 || day >= placedcount || places[day] < 0) {
        return -1;
    }
    return places[day] / calendarrows;
}

int32_t daycalendarrow(int32_t day) {
    if (day < 0 || day >= placedcount || places[day] < 0) {
        return -1;
    }
    return places[day] % calendarrows;
}

int32_t yearstep(int32_t day, int32_t delta) {
    const int32_t from = dayyearindex(day);
    if (from < 0) {
        return day;
    }
    const int32_t n = calendaryearcount;
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With 3 years, going from index 0 by -1 gives -1, then 2.
    const int32_t to = ((from + delta) % n + n) % n;
    int32_t row = daycalendarrow(day);
    if (row == leapdayrow && !leapyear(calendaryears[to])) {
        row = leapdayrow - 1;
    }
    // Every year in the table holds a day, so the search ends.
    for (int32_t distance = 0; distance < calendarrows; ++distance) {
        // The earlier row is tried first at each distance, which settles ties in its favour. At
        // distance 0 both candidates are the date itself.
        for (int32_t candidate : {row - distance, row + distance}) {
            const int32_t found = calendarday(to, candidate);
            if (found >= 0) {
                return found;
            }
        }
    }
    return day;
}

int64_t yeartodate(int32_t yearindex, int32_t row) {
    if (yearindex < 0 || yearindex >= calendaryearcount || row < 0) {
        return 0;
    }
    // Rows past the end of the year count as 31 December.
    return running[yearindex * calendarrows + std::min(row, calendarrows - 1)];
}

int32_t yeardaysheld(int32_t yearindex, int32_t row) {
    if (yearindex < 0 || yearindex >= calendaryearcount || row < 0) {
        return 0;
    }
    return held[yearindex * calendarrows + std::min(row, calendarrows - 1)];
}

int32_t yeardaysin(int32_t yearindex, int32_t row) {
    if (yearindex < 0 || yearindex >= calendaryearcount || row < 0) {
        return 0;
    }
    const int32_t through = std::min(row, calendarrows - 1);
    // Through row 60 (1 March) this gives 61 days in 2024 and 61 - 1 = 60 in 2023. Row 59 itself
    // gives 59 in 2023, the same as row 58.
    return through + 1 - (through >= leapdayrow && !leapyear(calendaryears[yearindex]) ? 1 : 0);
}
