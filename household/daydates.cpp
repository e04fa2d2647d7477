/*
 * Converts between labels, day counts and year, month and day, leaving the calendar rules to
 * std::chrono. A date is a plain integer, so callers can step by days with ordinary arithmetic and
 * convert back.
 */
#include "household/daydates.h"

#include <chrono>
#include <cstring>

#include "household/daytable.h"
#include "household/meterfile.h"

int32_t daylabeldate(int32_t day, int32_t* date) {
    const char* label = daylabels[day];
    return parsedate(label, std::strlen(label), date);
}

civildate civilofdate(int32_t date) {
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{date}}};
    return {static_cast<int32_t>(ymd.year()), static_cast<int32_t>(unsigned{ymd.month()}),
            static_cast<int32_t>(unsigned{ymd.day()})};
}

int32_t dateofcivil(int32_t year, int32_t month, int32_t day) {
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // sys_days counts from 1970-01-01, so 2 January 1970 gives 1 and earlier dates are negative.
    return static_cast<int32_t>(std::chrono::sys_days{ymd}.time_since_epoch().count());
}

int32_t monthlength(int32_t year, int32_t month) {
    // The last day is resolved for the given year: February gives 29 in 2024 and 28 in 2023.
    const std::chrono::year_month_day_last last{
        std::chrono::year{year},
        std::chrono::month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
    return static_cast<int32_t>(unsigned{last.day()});
}
