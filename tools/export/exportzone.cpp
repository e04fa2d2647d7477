/*
 * Turns a day number and slot of the log into a UTC instant, and that into a minute on the zone's
 * wall clock. The first step takes off the standard offset, the second adds the offset then in
 * force, daylight saving included.
 */
#include "tools/export/exportzone.h"

#include <date/tz.h>

namespace {

constexpr int64_t DAYSECONDS = 86400;

// % keeps the sign of a, so an instant before 1970 needs the shift: -900 becomes 85500, or 23:45.
int64_t floormod(int64_t a, int64_t b) {
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace

int64_t standardoffset(zonecache* cache, int64_t utc) {
    return zonestandardoffset(cache->zone, &cache->standard, utc);
}

int64_t quarterutc(zonecache* cache, int32_t days, int32_t slot) {
    const int64_t local = static_cast<int64_t>(days) * DAYSECONDS + slot * 900;
    return standardtoutc(cache->zone, &cache->standard, local);
}

int64_t walloffset(const zonecache* cache, int64_t utc) {
    if (cache->zone == nullptr) {
        return 0;
    }
    const date::sys_info info = cache->zone->get_info(date::sys_seconds{std::chrono::seconds{utc}});
    return info.offset.count();
}

// In a zone an hour ahead of UTC, slot 0 of a summer day is 23:00 UTC; adding the two hours then
// in force gives 01:00, minute 60.
int32_t quarterwallminute(zonecache* cache, int32_t days, int32_t slot) {
    const int64_t utc = quarterutc(cache, days, slot);
    return static_cast<int32_t>(floormod(utc + walloffset(cache, utc), DAYSECONDS) / 60);
}
