// A file's records, ordered by instant, into quarter hours: interval energy over the steps
// between rows, a counter's differences, power along the line between samples.
#pragma once

#include <cstdint>

#include "tools/import/importfile.h"

// Places the records (ordered, without repeats) of a file of the given kind into its table.
// Energy between readings farther apart than maxgap is added to the report's gap energy.
void integraterecords(importfile* file, int32_t kind, int64_t maxgap);
