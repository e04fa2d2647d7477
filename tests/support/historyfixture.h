// A small made-up log over three calendar years, for the pictures that span years: days from
// 2019-06-01 to 2021-07-31 (2020 with its 29 February), 2020-08-15 written all "?", and one
// quarter "?" (2021-03-10, slot 50). Readings are hundredths of a kWh between 06:00 and 19:00,
// written with four decimals; quorvex.ini beside the log reads them to the nearest tenth of a
// watt-hour and spans the image's colours from the peak down to 0.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/testfiles.h"

namespace historyfixture {

constexpr int32_t days = 792;
constexpr int32_t wholemissing = 441;      // 2020-08-15
constexpr int32_t quartermissingday = 648; // 2021-03-10
constexpr int32_t quartermissingslot = 50;
constexpr int32_t peakunits = 4000;

inline std::chrono::year_month_day dateof(int32_t day) {
    using namespace std::chrono;
    return year_month_day{sys_days{year{2019} / June / 1} + std::chrono::days{day}};
}

// The index of a date's day, which must lie in the log.
inline int32_t dayof(int32_t y, int32_t m, int32_t d) {
    using namespace std::chrono;
    const sys_days date{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
    return static_cast<int32_t>((date - sys_days{year{2019} / June / 1}).count());
}

inline std::string labelof(int32_t day) {
    const std::chrono::year_month_day ymd = dateof(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

inline bool missing(int32_t day, int32_t slot) {
    return day == wholemissing || (day == quartermissingday && slot == quartermissingslot);
}

// The reading of a quarter in tenths of a watt-hour as the viewer reads it: 0 where "?".
inline int32_t units(int32_t day, int32_t slot) {
    if (missing(day, slot) || slot < 24 || slot >= 76) {
        return 0;
    }
    return 100 * (1 + (day * 7 + slot * 13) % 40);
}

// Writes quodata.txt and quorvex.ini into folder; the log's path.
inline std::string write(const std::string& folder) {
    std::string log;
    for (int32_t d = 0; d < days; ++d) {
        log += labelof(d);
        for (int32_t s = 0; s < 96; ++s) {
            char field[16];
            if (missing(d, s)) {
                std::snprintf(field, sizeof field, ",?");
            } else {
                std::snprintf(field, sizeof field, ",%.4f", units(d, s) / 10000.0);
            }
            log += field;
        }
        log += "\r\n";
    }
    writefile(folder + "/quodata.txt", log);
    writefile(folder + "/quorvex.ini",
              "quarter-scale-days = 0\nblanked-days =\nmeter-max-per-day = "
              "16\nimage-span = auto\nreadings = nearest\n");
    return folder + "/quodata.txt";
}

} // namespace historyfixture
