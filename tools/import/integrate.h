// A source's records, ordered by instant, into quarter hours: interval energy over the steps
// between rows, a counter's differences, power along the line between samples.
#pragma once

#include <cstdint>

#include "tools/import/importfile.h"

// A counter's last reading, carried from one source into the next in time order.
struct countercarry {
    int32_t have = 0;
    int64_t time = 0;
    double value = 0.0;   // the reading's high
    double reading = 0.0; // the last reading taken
};

// Places the records (ordered, without repeats) of a part into table, whose days must span
// them. A counter starts from carry when it holds a reading, and leaves its last one there.
// Energy between readings farther apart than the gap is added to the report's gap energy.
void integraterecords(importrun* run, importpart* part, slottable* table, countercarry* carry);
