#include "household/standardtime.h"

#include <date/tz.h>

#include <chrono>

namespace {

constexpr int32_t STANDARDSEARCH = 12; // periods looked back for one without daylight saving

} // namespace

int64_t zonestandardoffset(const date::time_zone* zone, standardspan* span, int64_t utc) {
    if (zone == nullptr) {
        return 0;
    }
    if (utc >= span->begin && utc < span->end) {
        return span->offset;
    }
    // The system's tzdata only flags daylight saving (sys_info::save is not the amount), so the
    // standard offset is that of the nearest earlier period without it.
    date::sys_info info = zone->get_info(date::sys_seconds{std::chrono::seconds{utc}});
    span->begin = info.begin.time_since_epoch().count();
    span->end = info.end.time_since_epoch().count();
    span->offset = info.offset.count();
    for (int32_t step = 0; step < STANDARDSEARCH && info.save.count() != 0; ++step) {
        info = zone->get_info(info.begin - std::chrono::seconds{1});
        if (info.save.count() == 0) {
            span->offset = info.offset.count();
        }
    }
    return span->offset;
}

int64_t standardtoutc(const date::time_zone* zone, standardspan* span, int64_t local) {
    // The standard offset at the instant itself, which the first guess finds but for an hour
    // next to a change of the zone's standard time.
    const int64_t guess = local - zonestandardoffset(zone, span, local);
    return local - zonestandardoffset(zone, span, guess);
}
