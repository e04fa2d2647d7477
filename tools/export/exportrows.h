// The daily totals of the loaded day table as CSV rows, or the hub's hourly statistics.
#pragma once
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

// What to write.
struct exportplan {
    dayfilter filter{};
    const bandtable* bands = nullptr;      // band columns of the daily table; none when empty
    const date::time_zone* zone = nullptr; // the log's zone; nullptr: the bands use the log's
                                           // own clock, and the hub's rows UTC
    int32_t zonegiven = 0;                 // --tz given: the bands use its wall clock
    int32_t hastatistics = 0;              // the hub's hourly statistics instead of days
    std::string statisticid;
};

// With a bound set, or with a wall clock for the bands, or for the hub's rows, every label must
// be a date: 0 when they are; otherwise -1 with a message naming the first day that is not, on
// stderr.
int32_t checkdaylabels(const exportplan& plan);

// Whether the day is one the filter lets through.
bool selectedday(const dayfilter& filter, int32_t day);

// Writes the header row and one row per selected day (or hour, for the hub). 0 when every
// write went through; -1 otherwise (errno tells why).
int32_t writeexportrows(FILE* file, const exportplan& plan);
