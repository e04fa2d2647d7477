// The time forms the importer recognises without --time-format, and choosing the one that reads
// a whole column: each row's text is tried against every form still in the running.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/import/timestamps.h"

constexpr int32_t TIMEFORM_ISO = 0;     // 2024-05-01 12:00[:00][Z|+01:00], T or a space, 12.00 too
constexpr int32_t TIMEFORM_DMY = 1;     // 30.06.2025 00:00[:00], 30/06/2025, 30-06-2025
constexpr int32_t TIMEFORM_MDY = 2;     // 06/15/2023 12:00
constexpr int32_t TIMEFORM_YMD = 3;     // 2023/06/15 12:00, 2023.06.15
constexpr int32_t TIMEFORM_UNIX = 4;    // seconds since 1970 UTC
constexpr int32_t TIMEFORM_COMPACT = 5; // 20230615 (NEM12's dates), a time optional
constexpr int32_t TIMEFORM_MONTHNAME = 6; // 01/Dec/2013, 1 Dec 2013, Dec 1, 2013 (English)
constexpr int32_t TIMEFORMS = 7;

// The forms still possible for a column, and what its rows showed of them.
struct timedetect {
    std::array<int64_t, TIMEFORMS> fails{}; // rows each form could not read
    int64_t rows = 0;
    int32_t lastread = 0; // 1 when some form read the last row taken in
    char separator = 0;   // the date's separator in the first row that has one
    int32_t seconds = 0;  // 1 when a row shows seconds
    char clock = 0;       // ':' or '.' when a row shows a time of day (00:00 or 00.00)
};

// The mark of a time of day the text shows (':' or '.' for 00.00), and where; 0 when none.
char clockmark(std::string_view text, size_t* at);

// A range "A to B", "A - B" or "A – B" (en dash), any spaces around the separator, no-break
// spaces too: its two ends, untrimmed. A '-' or "to" needs spaces on both sides.
bool splitrange(std::string_view text, std::string_view* start, std::string_view* end);

// A time of day alone (HH:MM[:SS] or HH.MM[.SS]): seconds after midnight.
bool timeofday(std::string_view text, int64_t* seconds);

// Reads text in one form. A date without a time is its midnight.
int32_t parsetimeform(int32_t form, std::string_view text, stamp* out);

// Takes one row's text into the detection; also reads it in the form want (-1: none) into
// *wanted, and returns TIME_OK when that form read it.
int32_t detecttime(timedetect* detect, std::string_view text, int32_t want, stamp* wanted);

// The form chosen: the one that reads the most rows (all of them in a good file), or -1 when
// none reads any, or -2 when day and month order is still open (DMY and MDY read as many).
int32_t chosentimeform(const timedetect& detect);

// The --time-format string that reads the same as a form, for messages.
std::string timeformtext(const timedetect& detect, int32_t form);
