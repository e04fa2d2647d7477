#include "household/wallclock.h"

#include <date/tz.h>

#include <chrono>
#include <cstring>
#include <exception>

#include "household/daytable.h"
#include "household/meterfile.h"
#include "household/standardtime.h"

namespace {

constexpr int64_t dayseconds = 86400;
constexpr int64_t slotseconds = 900;

date::sys_info zoneinfo(const date::time_zone* zone, int64_t utc) {
    return zone->get_info(date::sys_seconds{std::chrono::seconds{utc}});
}

int64_t seconds(date::sys_seconds instant) {
    return instant.time_since_epoch().count();
}

} // namespace

// The date library reports an unknown or unreadable zone by throwing; the household's callers
// get a null zone instead.
const date::time_zone* findzone(const char* name) {
    try {
        const date::time_zone* zone = date::locate_zone(name);
        zoneinfo(zone, 0); // reads the zone's rules now, not while a picture is drawn
        return zone;
    } catch (const std::exception&) {
        return nullptr;
    }
}

int32_t slotwallclock(const date::time_zone* zone, int32_t day, int32_t slot, wallclock* clock) {
    int32_t days = 0;
    if (parsedate(daylabels[day], strnlen(daylabels[day], labelsize), &days) == 0) {
        return 0;
    }
    try {
        standardspan span{};
        const int64_t end = standardtoutc(
            zone, &span, static_cast<int64_t>(days) * dayseconds + (slot + 1) * slotseconds);
        const date::sys_info during = zoneinfo(zone, end - 1);
        const int64_t offset = during.offset.count();
        const int64_t wall = end + offset;
        const int64_t begin = seconds(during.begin);
        const int64_t until = seconds(during.end);
        clock->pass = passonly;
        // The clock was put back as this period began, and shows this time a second time.
        if (begin > end - dayseconds) {
            const int64_t before = zoneinfo(zone, begin - 1).offset.count();
            if (before > offset && wall <= begin + before) {
                clock->pass = passsecond;
            }
        }
        // It is put back as this period ends, and shows this time again after.
        if (until < end + dayseconds) {
            const int64_t after = zoneinfo(zone, until).offset.count();
            if (after < offset && wall > until + after) {
                clock->pass = passfirst;
            }
        }
        const int64_t minute = ((wall % dayseconds + dayseconds) % dayseconds) / 60;
        clock->minutes = minute == 0 ? 1440 : static_cast<int32_t>(minute);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}
