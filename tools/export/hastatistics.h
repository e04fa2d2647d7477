// The log as the hub's long-term statistics: the CSV its statistics import reads, one row per
// hour, "statistic_id,unit,start,state,sum", start on the wall clock of the log's zone as
// %d.%m.%Y %H:%M, unit kWh, and state and sum both the running total from the first hour.
#pragma once
#include <cstdint>
#include <cstdio>

#include "tools/export/exportrows.h"

// Writes the rows of the selected days' whole hours. An hour holding a missing quarter, or only
// partly in the log, is left out, and a line on stderr says how many were. 0 when every write
// went through; -1 otherwise.
int32_t writehastatistics(FILE* file, const exportplan& plan);
