// The daily totals of the loaded day table as CSV rows.
#pragma once
#include <cstdint>
#include <cstdio>

// The days whose labels, read as dates, lie within [fromdays, todays]; a missing bound (has*
// 0) lets every day through on that side.
struct dayfilter {
    int32_t hasfrom;
    int32_t fromdays;
    int32_t hasto;
    int32_t todays;
};

// With a bound set, every label must be a date: 0 when they are; otherwise -1 with a message
// naming the first day that is not, on stderr.
int32_t checkdaylabels(const dayfilter& filter);

// Writes the header row and one row per selected day. 0 when every write went through; -1
// otherwise (errno tells why).
int32_t writeexportrows(FILE* file, const dayfilter& filter);
