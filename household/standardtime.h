// A zone's standard time: its offset from UTC with daylight saving taken off. The log's days
// are standard time all year, so the importer places readings by it, and the exporter and the
// viewer's wall-clock readout read quarters back by it.
#pragma once

#include <cstdint>

namespace date {
class time_zone;
}

// The last period of a standard offset looked up, so that a run of instants needs one lookup.
struct standardspan {
    int64_t begin = 0; // [begin, end) in UTC seconds
    int64_t end = 0;
    int64_t offset = 0;
};

// The zone's standard offset at a UTC instant, in seconds (0 without a zone: UTC).
int64_t zonestandardoffset(const date::time_zone* zone, standardspan* span, int64_t utc);

// The UTC instant of a time on the zone's standard clock, both in seconds since 1970-01-01.
int64_t standardtoutc(const date::time_zone* zone, standardspan* span, int64_t local);
