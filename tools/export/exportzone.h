// Where a log quarter lies in time: the log's days are its zone's standard time all year, so a
// quarter's start is a UTC instant, and that instant a time on the zone's wall clock.
#pragma once
#include <cstdint>

#include "household/standardtime.h"

namespace date {
class time_zone;
}

// The zone, and the last period of its standard offset looked up.
struct zonecache {
    const date::time_zone* zone = nullptr; // nullptr: UTC
    standardspan standard;                 // the last period of the standard offset
};

// The zone's standard-time offset (daylight saving taken off) at a UTC instant, in seconds.
int64_t standardoffset(zonecache* cache, int64_t utc);

// The UTC seconds a quarter of the day (days since 1970-01-01 of the log's label) starts at.
int64_t quarterutc(zonecache* cache, int32_t days, int32_t slot);

// The wall clock's offset from UTC at an instant (daylight saving included), in seconds.
int64_t walloffset(const zonecache* cache, int64_t utc);

// The minute of the wall-clock day, 0 to 1439, at which the quarter starts.
int32_t quarterwallminute(zonecache* cache, int32_t days, int32_t slot);
