// A Home Assistant statistic's rows into the run's quarter hours.
//
// Energy (a running sum) per period is the difference of consecutive sums, over the time from
// the end of the earlier period to the end of the later one; across a gap longer than the
// run's --max-gap (default: 30 minutes or two periods, whichever is longer) it is left out and
// reported, unless the sum did not move, which makes the gap 0. A sum that falls to a tenth or
// less of the one before was started again: the period's energy is its new sum. Any other fall
// leaves its period unknown. Power (a mean) gives mean x period for each period.
//
// Where the 5-minute rows give every part of an hour, they are used; elsewhere the hourly row's
// energy is spread evenly over the hour's four quarters.
#pragma once

#include <cstdint>
#include <string>

#include "tools/import/hadb.h"
#include "tools/import/importfile.h"

struct haplacement {
    int64_t finehours = 0;   // hours placed from 5-minute rows
    int64_t spreadhours = 0; // hours from hourly rows, spread evenly over their quarters
    int64_t resets = 0;      // sums started again from near 0
    int64_t falls = 0;       // other falls of the sum: those periods unknown
};

// Places the data into run->total and fills the run's counts and report. 0, or -1 with
// run->stopped and run->error set.
int32_t haplace(importrun* run, const std::string& name, const hadata& data, haplacement* out);

// The summary's lines about what the hub's rows gave.
std::string haplacementtext(const hadata& data, const haplacement& placement);

// Reads the statistic from the database file into the run: 0, or -1 with run->stopped and
// run->error set, and in *choices the "  try:" lines of the statistics to choose from when the
// statistic is missing or unknown (printed after the error).
int32_t importhadb(importrun* run, const std::string& path, const std::string& statisticid,
                   std::string* choices);
