// Timestamps: ISO 8601 read by hand (it is most rows' format, and fast), any other format
// through date::parse; zones through date-tz with the system's tzdata.
#include "tools/import/timestamps.h"

#include <date/tz.h>

#include <chrono>
#include <sstream>

#include "household/trimmed.h"

namespace {

constexpr int64_t DAYSECONDS = 86400;
constexpr int32_t MINYEAR = 1900;
constexpr int32_t MAXYEAR = 2199;

bool digits(std::string_view text, size_t at, size_t count, int32_t* value) {
    if (at + count > text.size()) {
        return false;
    }
    int32_t number = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        number = number * 10 + (text[i] - '0');
    }
    *value = number;
    return true;
}

// Days since 1970-01-01 of a calendar date, or false when there is no such date.
bool daynumber(int32_t y, int32_t m, int32_t d, int64_t* days) {
    if (y < MINYEAR || y > MAXYEAR) {
        return false;
    }
    const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(m)},
                                   date::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) {
        return false;
    }
    *days = date::sys_days{ymd}.time_since_epoch().count();
    return true;
}

// The zone's period around a UTC instant.
void lookup(zonecache* cache, int64_t utc) {
    const date::sys_info info = cache->zone->get_info(date::sys_seconds{std::chrono::seconds{utc}});
    cache->begin = info.begin.time_since_epoch().count();
    cache->end = info.end.time_since_epoch().count();
    cache->offset = info.offset.count();
}

// Whether every place the format reads seconds holds a digit or a point. date::parse reads the
// seconds of %S, %T, %X, %r and %c into a long double that it converts before it checks that
// anything was read, so a text without digits there would convert an unset value (undefined
// behaviour). The text is parsed up to each such place first; a text refused here is one the
// whole parse refuses too. The stream is left rewound.
bool secondsreadable(const std::string& format, std::istringstream& in) {
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        size_t at = i + 1;
        char modifier = 0;
        while (at < format.size() && ((format[at] >= '0' && format[at] <= '9') ||
                                      format[at] == 'E' || format[at] == 'O')) {
            modifier = format[at] >= 'A' ? format[at] : modifier;
            ++at;
        }
        if (at >= format.size()) {
            break;
        }
        const char command = format[at];
        const char* lead = nullptr; // what the command reads before its seconds
        if (command == 'S' && modifier != 'E') {
            lead = "";
        } else if ((command == 'T' && modifier == 0) || (command == 'X' && modifier != 'O')) {
            lead = "%H:%M:";
        } else if (command == 'r' && modifier == 0) {
            lead = "%I:%M:";
        } else if (command == 'c' && modifier != 'O') {
            lead = "%a %b %e %H:%M:";
        }
        if (lead != nullptr) {
            const std::string prefix = format.substr(0, i) + lead;
            date::fields<std::chrono::seconds> fields;
            std::string abbreviation;
            std::chrono::minutes offset{};
            date::from_stream(in, prefix.c_str(), fields, &abbreviation, &offset);
            // A prefix may be refused for what it lacks (an hour of %I without %p) after reading
            // all of it; one that failed while reading stops the whole parse before the seconds,
            // so looking on from wherever it stopped is safe either way.
            in.clear();
            const int next = in.peek();
            in.clear();
            in.seekg(0);
            if (!((next >= '0' && next <= '9') || next == '.')) {
                return false;
            }
        }
        i = at;
    }
    return true;
}

} // namespace

int32_t parseisotime(std::string_view text, stamp* out) {
    text = blanktrimmed(text);
    int32_t y = 0;
    int32_t m = 0;
    int32_t d = 0;
    int32_t hh = 0;
    int32_t mm = 0;
    int32_t ss = 0;
    if (!digits(text, 0, 4, &y) || text.size() < 16 || text[4] != '-' || !digits(text, 5, 2, &m) ||
        text[7] != '-' || !digits(text, 8, 2, &d) || (text[10] != 'T' && text[10] != ' ') ||
        !digits(text, 11, 2, &hh) || (text[13] != ':' && text[13] != '.') ||
        !digits(text, 14, 2, &mm)) {
        return TIME_UNREADABLE;
    }
    // A dotted clock (00.00) takes dots before its seconds too.
    const char clockmark = text[13];
    size_t at = 16;
    if (at < text.size() && text[at] == clockmark) {
        if (!digits(text, at + 1, 2, &ss)) {
            return TIME_UNREADABLE;
        }
        at += 3;
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
            ++at;
            const size_t first = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                ++at;
            }
            if (at == first) {
                return TIME_UNREADABLE;
            }
        }
    }
    int64_t days = 0;
    if (!daynumber(y, m, d, &days) || mm > 59 || ss > 59 || hh > 24 ||
        (hh == 24 && (mm != 0 || ss != 0))) {
        return TIME_UNREADABLE;
    }
    stamp result;
    result.local = days * DAYSECONDS + hh * 3600 + mm * 60 + ss;
    const std::string_view zone = trimmed(text.substr(at));
    if (!zone.empty()) {
        int32_t oh = 0;
        int32_t om = 0;
        if (zone == "Z") {
            result.hasoffset = 1;
        } else if ((zone[0] == '+' || zone[0] == '-') && digits(zone, 1, 2, &oh) &&
                   (zone.size() == 3 || (zone.size() == 5 && digits(zone, 3, 2, &om)) ||
                    (zone.size() == 6 && zone[3] == ':' && digits(zone, 4, 2, &om))) &&
                   oh <= 18 && om <= 59) {
            result.hasoffset = 1;
            result.offset = (zone[0] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
        } else {
            return TIME_UNREADABLE;
        }
    }
    *out = result;
    return TIME_OK;
}

int32_t parseformattedtime(const std::string& format, std::string_view text, stamp* out) {
    std::istringstream in{std::string(trimmed(text))};
    if (!secondsreadable(format, in)) {
        return TIME_UNREADABLE;
    }
    date::local_seconds time{};
    std::string abbreviation;
    std::chrono::minutes offset = std::chrono::minutes::min();
    in >> date::parse(format, time, abbreviation, offset);
    if (in.fail()) {
        return TIME_UNREADABLE;
    }
    in >> std::ws;
    if (in.peek() != std::char_traits<char>::eof()) {
        return TIME_UNREADABLE;
    }
    const int64_t local = time.time_since_epoch().count();
    if (local < -2208988800LL || local >= 7258118400LL) { // years 1900 to 2199
        return TIME_UNREADABLE;
    }
    stamp result;
    result.local = local;
    if (offset != std::chrono::minutes::min()) {
        if (offset.count() < -18 * 60 || offset.count() > 18 * 60) {
            return TIME_UNREADABLE;
        }
        result.hasoffset = 1;
        result.offset = offset.count() * 60;
    }
    *out = result;
    return TIME_OK;
}

int32_t stamptoutc(zonecache* cache, const stamp& time, int32_t later, int64_t* utc,
                   int32_t* ambiguous) {
    *ambiguous = 0;
    if (time.hasoffset != 0 || cache->zone == nullptr) {
        *utc = time.local - time.offset;
        return TIME_OK;
    }
    // Well inside the cached period (offsets differ by less than a day) the wall time is unique.
    const int64_t guess = time.local - cache->offset;
    if (cache->end > cache->begin && guess >= cache->begin + DAYSECONDS &&
        guess < cache->end - DAYSECONDS) {
        *utc = guess;
        return TIME_OK;
    }
    const date::local_info info =
        cache->zone->get_info(date::local_seconds{std::chrono::seconds{time.local}});
    if (info.result == date::local_info::nonexistent) {
        return TIME_NONEXISTENT;
    }
    const int64_t earlier = time.local - info.first.offset.count();
    int64_t chosen = earlier;
    if (info.result == date::local_info::ambiguous) {
        *ambiguous = 1;
        if (later != 0) {
            chosen = time.local - info.second.offset.count();
        }
    }
    lookup(cache, chosen);
    *utc = chosen;
    return TIME_OK;
}

int64_t standardoffset(zonecache* cache, int64_t utc) {
    return zonestandardoffset(cache->zone, &cache->standard, utc);
}
