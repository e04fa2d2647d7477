// The time a quarter of the log ends at on the household's wall clock. The log's days are its
// zone's standard time all year (household/standardtime.h), so a quarter's end is an instant,
// which the zone's clock, daylight saving included, names.
#pragma once
#include <cstdint>

namespace date {
class time_zone;
}

// The zone of that name in the system's tzdata, its rules read; nullptr when the system has
// no such zone or cannot read it.
const date::time_zone* findzone(const char* name);

// Which of the wall clock's passes through a time of day: the autumn change shows the times
// of its repeated hour twice.
constexpr int32_t passonly = 0;
constexpr int32_t passfirst = 1;  // before the clock is put back
constexpr int32_t passsecond = 2; // after it

struct wallclock {
    int32_t minutes; // after the wall clock's midnight, 1 to 1440 (1440: the midnight ending a day)
    int32_t pass;    // passonly, passfirst, passsecond
};

// The end of the slot of day on zone's wall clock, read with the offset in force during the
// quarter (so a quarter that ends as the clock changes ends on the clock it began on). 1 with
// *clock; 0 when day's label is no date or the zone's rules fail.
int32_t slotwallclock(const date::time_zone* zone, int32_t day, int32_t slot, wallclock* clock);
