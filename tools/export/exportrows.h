// The daily totals of the loaded day table as CSV rows, or the hub's hourly statistics.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/export/bands.h"

namespace date {
class time_zone;
}

// The days whose labels, read as dates, lie within [fromdays, todays]; a missing bound (has*
// 0) lets every day through on that side.
struct dayfilter {
    int32_t hasfrom;
    int32_t fromdays;
    int32_t hasto;
    int32_t todays;
};

// The rows of the table: a row per day (as it always was), per calendar month or per year.
constexpr int32_t bydays = 0;
constexpr int32_t bymonths = 1;
constexpr int32_t byyears = 2;

// What to write.
struct exportplan {
    dayfilter filter{};
    const bandtable* bands = nullptr;      // band columns of the daily table; none when empty
    const date::time_zone* zone = nullptr; // the log's zone; nullptr: the bands use the log's
                                           // own clock, and the hub's rows UTC
    int32_t zonegiven = 0;                 // --tz given: the bands use its wall clock
    int32_t hastatistics = 0;              // the hub's hourly statistics instead of days
    std::string statisticid;
    int32_t by = bydays;
    int32_t ofbest = 0; // the daily table's of_best_pct column (household/dayofbest.h)
};

// The day's energy per band (sums[b]) and in none (sums[MAXBANDS]), in tenths of a watt-hour,
// summed as the day's total is, so that they add up to it.
void daybandsums(const exportplan& plan, int32_t day, std::array<int64_t, MAXBANDS + 1>* sums);

// With a bound set, or with a wall clock for the bands, or for the hub's rows, or for rows by
// month or year, every label must be a date (and for months and years each date the log's
// once): 0 when they are; otherwise -1 with a message naming the first day that is not, on
// stderr.
int32_t checkdaylabels(const exportplan& plan);

// Whether the day is one the filter lets through.
bool selectedday(const dayfilter& filter, int32_t day);

// Writes the header row and one row per selected day (or hour, for the hub). 0 when every
// write went through; -1 otherwise (errno tells why).
int32_t writeexportrows(FILE* file, const exportplan& plan);
