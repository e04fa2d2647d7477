// Reading timestamps and placing them in a zone's standard time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "household/standardtime.h"
#include "tools/import/importsettings.h"

// A timestamp as written: seconds of the local (or, with an offset, the stated) clock since
// 1970-01-01 00:00, and the offset from UTC when the text gave one.
struct stamp {
    int64_t local = 0;
    int32_t hasoffset = 0;
    int64_t offset = 0; // seconds east of UTC
};

// The last zone period looked up, so that a run of rows needs one lookup per period.
struct zonecache {
    const date::time_zone* zone = nullptr;
    int64_t begin = 0; // [begin, end) in UTC seconds, with its offset
    int64_t end = 0;
    int64_t offset = 0;
    standardspan standard; // the last period of the standard offset
};

constexpr int32_t TIME_OK = 0;
constexpr int32_t TIME_UNREADABLE = 1;
constexpr int32_t TIME_NONEXISTENT = 2; // skipped over by a daylight-saving change

// The text without the blanks (spaces, tabs) at its ends, as trimmed() gives it, by a direct look
// at each end: the time readers do this on every row.
inline std::string_view blanktrimmed(std::string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) {
        ++first;
    }
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) {
        --last;
    }
    return text.substr(first, last - first);
}

// ISO 8601: YYYY-MM-DD, 'T' or a space, HH:MM[:SS[.fraction]], then Z or +HH[:MM] or
// -HH[:MM] optionally. 24:00 is midnight at the end of the day. A dotted clock (HH.MM[.SS])
// reads as well.
int32_t parseisotime(std::string_view text, stamp* out);

// The same through a date::parse format (%z in it reads an offset).
int32_t parseformattedtime(const std::string& format, std::string_view text, stamp* out);

// UTC seconds of a stamp: its own offset when it has one, else the zone's wall clock. A wall
// time the autumn change repeats is its earlier instant, or with later 1 its later one; then
// *ambiguous is 1.
int32_t stamptoutc(zonecache* cache, const stamp& time, int32_t later, int64_t* utc,
                   int32_t* ambiguous);

// The zone's standard-time offset (daylight saving taken off) at a UTC instant.
int64_t standardoffset(zonecache* cache, int64_t utc);
