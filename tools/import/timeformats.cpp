/*
 * Recognises the time format of a column by trying its rows against a fixed set of forms and
 * counting the failures of each. detecttime takes in one row at a time and updates the timedetect
 * its caller keeps; once enough rows are in, chosentimeform picks the form with the fewest
 * failures and timeformtext words it as a format string. parsetimeform does the reading for one
 * form: a date reader finds the day and leaves a position behind it, from which clockpart reads
 * the time of day and offset. splitrange and timeofday stand apart from the detection and keep no
 * state. The parsers write their stamp only on success.
 */
#include "tools/import/timeformats.h"

#include <date/date.h>

#include "household/trimmed.h"

namespace {

bool isdigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr int64_t DAYSECONDS = 86400;
constexpr int64_t UNIXFIRST = 100000000; // 1973: fewer digits are not taken for a time
constexpr int64_t UNIXLAST = 7258118399; // the end of 2199
constexpr int64_t DROPFAILS = 64; // fails beyond the best form's that put a form out of the running

// Digits at *at (at most limit of them); their count, 0 when none.
size_t number(std::string_view text, size_t* at, size_t limit, int64_t* value) {
    // The limit keeps the value small enough for 64 bits and leaves further digits unread. Callers
    // compare the count with the length they need, and notice leftover digits because whatever
    // reads on from *at refuses them.
    size_t count = 0;
    int64_t result = 0;
    while (*at < text.size() && count < limit && text[*at] >= '0' && text[*at] <= '9') {
        result = result * 10 + (text[*at] - '0');
        ++*at;
        ++count;
    }
    *value = result;
    return count;
}

bool civilday(int64_t y, int64_t m, int64_t d, int64_t* days) {
    // The ranges are checked before the conversions below, because the date library stores these
    // parts in narrow types where a large number could wrap into a valid one. What is left for
    // ok() is the length of the month, such as 30 February.
    if (y < 1900 || y > 2199 || m < 1 || m > 12 || d < 1 || d > 31) {
        return false;
    }
    const date::year_month_day ymd{date::year{static_cast<int32_t>(y)},
                                   date::month{static_cast<unsigned>(m)},
                                   date::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) {
        return false;
    }
    *days = date::sys_days{ymd}.time_since_epoch().count();
    return true;
}

// After the date: nothing, or a space or T, HH:MM[:SS[.fraction]], an optional AM/PM-free
// offset (Z, +HH, +HHMM, +HH:MM).
bool clockpart(std::string_view text, size_t at, int64_t days, stamp* out) {
    stamp result;
    if (at == text.size()) {
        result.local = days * DAYSECONDS;
        *out = result;
        return true;
    }
    if (text[at] != ' ' && text[at] != 'T') {
        return false;
    }
    // Several blanks in a row, or a T among them, are skipped alike. The hour after them may have
    // one digit, while minutes and seconds need two.
    while (at < text.size() && (text[at] == ' ' || text[at] == 'T')) {
        ++at;
    }
    int64_t hh = 0;
    int64_t mm = 0;
    int64_t ss = 0;
    if (number(text, &at, 2, &hh) == 0 || at >= text.size() ||
        (text[at] != ':' && text[at] != '.')) {
        return false;
    }
    const char clockmark = text[at]; // 00:00, or dotted 00.00
    ++at;
    if (number(text, &at, 2, &mm) != 2) {
        return false;
    }
    // Seconds must follow the same mark as the minutes: 12.30.15 and 12:30:15 are read, 12:30.15
    // is not.
    if (at < text.size() && text[at] == clockmark) {
        ++at;
        if (number(text, &at, 2, &ss) != 2) {
            return false;
        }
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
            ++at;
            // The fraction is checked for digits and then dropped, as stamps hold whole seconds.
            int64_t fraction = 0;
            if (number(text, &at, 9, &fraction) == 0) {
                return false;
            }
        }
    }
    // Hour 24 is allowed only as 24:00 or 24:00:00. It needs no special case below: 24 * 3600
    // added to the day is the next day's midnight.
    if (mm > 59 || ss > 59 || hh > 24 || (hh == 24 && (mm != 0 || ss != 0))) {
        return false;
    }
    result.local = days * DAYSECONDS + hh * 3600 + mm * 60 + ss;
    while (at < text.size() && BLANKCHARS.find(text[at]) != std::string_view::npos) {
        ++at;
    }
    if (at < text.size()) {
        const std::string_view zone = text.substr(at);
        int64_t oh = 0;
        int64_t om = 0;
        size_t z = 1;
        // The local time stays as written and the offset is kept beside it; stamptoutc subtracts
        // it later. For -03:30, oh is 3 and om is 30, so the offset is -(10800 + 1800) = -12600
        // seconds.
        if (zone == "Z" || zone == "UTC") {
            result.hasoffset = 1;
        } else if ((zone[0] == '+' || zone[0] == '-') && number(zone, &z, 2, &oh) == 2) {
            if (z < zone.size() && zone[z] == ':') {
                ++z;
            }
            if (z < zone.size() && number(zone, &z, 2, &om) != 2) {
                return false;
            }
            if (z != zone.size() || oh > 18 || om > 59) {
                return false;
            }
            result.hasoffset = 1;
            result.offset = (zone[0] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
        } else {
            return false;
        }
    }
    *out = result;
    return true;
}

// An English month name or its abbreviation at *at (any case); its number, 0 when none.
int64_t monthname(std::string_view text, size_t* at) {
    constexpr std::array<std::string_view, 12> names = {
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    // The whole run of letters is taken before comparing, so a partial name such as Decem is
    // refused instead of being read as Dec with letters left over. *at moves only when a name
    // matches.
    size_t end = *at;
    while (end < text.size() &&
           ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z'))) {
        ++end;
    }
    const size_t length = end - *at;
    if (length < 3) {
        return 0;
    }
    for (size_t m = 0; m < names.size(); ++m) {
        // The whole name, its first three letters, or Sept.
        const bool sized = length == names[m].size() || length == 3 || (m == 8 && length == 4);
        bool same = sized && length <= names[m].size();
        for (size_t i = 0; same && i < length; ++i) {
            const char c = text[*at + i];
            // Adding 32 turns an ASCII capital into its small letter, which is all the table
            // holds.
            same = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) == names[m][i];
        }
        if (same) {
            *at = end;
            return static_cast<int64_t>(m) + 1;
        }
    }
    return 0;
}

// 01/Dec/2013, 1-Dec-2013, 1 Dec 2013, 1. December 2013, Dec 1, 2013, December 01 2013; the days
// since 1970 and *at after the year.
bool monthnamedate(std::string_view text, size_t* at, int64_t* days) {
    int64_t day = 0;
    int64_t month = 0;
    int64_t year = 0;
    // Takes at most one mark and then any spaces, and fails when it found neither. This lets "1.
    // December" and "1 December" through the same path; the comma is accepted only between day and
    // year when the month comes first.
    const auto separator = [&](bool comma) {
        const size_t from = *at;
        if (*at < text.size() && (text[*at] == '/' || text[*at] == '-' || text[*at] == '.' ||
                                  (comma && text[*at] == ','))) {
            ++*at;
        }
        while (*at < text.size() && text[*at] == ' ') {
            ++*at;
        }
        return *at > from;
    };
    // A leading number means day first. When there is none, number has not moved *at, so the month
    // name is looked for at the same place. The order within these conditions matters, as each
    // call moves *at for the next.
    if (number(text, at, 2, &day) > 0) {
        if (!separator(false) || (month = monthname(text, at)) == 0 || !separator(false)) {
            return false;
        }
    } else {
        if ((month = monthname(text, at)) == 0 || !separator(false) ||
            number(text, at, 2, &day) == 0 || !separator(true)) {
            return false;
        }
    }
    return number(text, at, 4, &year) == 4 && civilday(year, month, day, days);
}

// Three numbers of a date with one separator between them.
bool dateparts(std::string_view text, size_t* at, int64_t parts[3], size_t lengths[3],
               char* separator) {
    for (int32_t i = 0; i < 3; ++i) {
        // The digit counts are handed back because the values alone cannot tell a four-digit year
        // from a day or month; parsetimeform uses them to decide which end holds the year.
        lengths[i] = number(text, at, 4, &parts[i]);
        if (lengths[i] == 0) {
            return false;
        }
        if (i < 2) {
            if (*at >= text.size()) {
                return false;
            }
            const char c = text[*at];
            if (c != '.' && c != '/' && c != '-') {
                return false;
            }
            // The first separator fixes the second, so 01/02-2023 is refused.
            if (i == 0) {
                *separator = c;
            } else if (c != *separator) {
                return false;
            }
            ++*at;
        }
    }
    return true;
}

} // namespace

char clockmark(std::string_view text, size_t* at) {
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        *at = colon;
        return ':';
    }
    // A dotted clock: HH.MM after a space or a T, such as 2017-01-01 00.00.
    for (size_t i = 1; i + 5 <= text.size(); ++i) {
        // The space or T before the hour keeps a dotted date such as 30.06.2025 from being taken
        // for a clock.
        const char before = text[i - 1];
        if ((before == ' ' || before == 'T') && isdigit(text[i]) && isdigit(text[i + 1]) &&
            text[i + 2] == '.' && isdigit(text[i + 3]) && isdigit(text[i + 4])) {
            *at = i + 2;
            return '.';
        }
    }
    return 0;
}

bool splitrange(std::string_view text, std::string_view* start, std::string_view* end) {
    // Spaces here include the no-break space (UTF-8 C2 A0).
    const auto spaceat = [&](size_t i) -> size_t {
        if (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            return 1;
        }
        return i + 1 < text.size() && text[i] == '\xC2' && text[i + 1] == '\xA0' ? 2 : 0;
    };
    const auto spacebefore = [&](size_t i) -> size_t {
        if (i >= 1 && (text[i - 1] == ' ' || text[i - 1] == '\t')) {
            return 1;
        }
        return i >= 2 && text[i - 2] == '\xC2' && text[i - 1] == '\xA0' ? 2 : 0;
    };
    // Starting at 1 and stopping before the last byte leaves text on both sides and makes text[i +
    // 1] readable. In "2024-05-01 00:00 - 2024-05-01 01:00" the dashes at 4 and 7 have no spaces
    // around them and are passed over; the one at 17 splits. The same rule keeps the "to" in
    // October from splitting.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        size_t length = 0;
        bool spaced = true; // the separator must stand between spaces
        if (text[i] == '-') {
            length = 1;
        } else if ((text[i] == 't' || text[i] == 'T') &&
                   (text[i + 1] == 'o' || text[i + 1] == 'O')) {
            length = 2;
        } else if (i + 2 < text.size() && text[i] == '\xE2' && text[i + 1] == '\x80' &&
                   text[i + 2] == '\x93') {
            length = 3; // an en dash
            spaced = false;
        }
        if (length == 0 || (spaced && (spacebefore(i) == 0 || spaceat(i + length) == 0))) {
            continue;
        }
        // The spaces next to the separator belong to neither end, so both positions are moved
        // outward, two bytes at a time for a no-break space.
        size_t left = i;
        while (size_t width = spacebefore(left)) {
            left -= width;
        }
        size_t right = i + length;
        while (size_t width = spaceat(right)) {
            right += width;
        }
        // One side held nothing but spaces, so this is not a range; a later separator may still
        // make one.
        if (left == 0 || right >= text.size()) {
            continue;
        }
        *start = text.substr(0, left);
        *end = text.substr(right);
        return true;
    }
    return false;
}

bool timeofday(std::string_view text, int64_t* seconds) {
    text = trimmed(text);
    size_t at = 0;
    int64_t hh = 0;
    int64_t mm = 0;
    int64_t ss = 0;
    if (number(text, &at, 2, &hh) == 0 || at >= text.size() ||
        (text[at] != ':' && text[at] != '.')) {
        return false;
    }
    const char mark = text[at++];
    if (number(text, &at, 2, &mm) != 2) {
        return false;
    }
    if (at < text.size() && text[at] == mark) {
        ++at;
        if (number(text, &at, 2, &ss) != 2) {
            return false;
        }
    }
    // 24:00 gives 86400, not 0, so an end of day stays after its start. Unlike clockpart, text
    // after the clock is refused, a fraction or an offset included.
    if (at != text.size() || mm > 59 || ss > 59 || hh > 24 || (hh == 24 && (mm != 0 || ss != 0))) {
        return false;
    }
    *seconds = hh * 3600 + mm * 60 + ss;
    return true;
}

int32_t parsetimeform(int32_t form, std::string_view text, stamp* out) {
    text = blanktrimmed(text);
    if (form == TIMEFORM_ISO) {
        // parseisotime needs at least 16 characters, so a bare date of 10 gets its midnight added.
        if (text.size() == 10) {
            stamp result;
            if (parseisotime(std::string(text) + " 00:00", &result) != TIME_OK) {
                return TIME_UNREADABLE;
            }
            *out = result;
            return TIME_OK;
        }
        return parseisotime(text, out);
    }
    if (form == TIMEFORM_UNIX) {
        size_t at = 0;
        int64_t seconds = 0;
        // Reading stops at 10 digits, so a count of milliseconds has digits left and is refused.
        // An eight-digit compact date is too short to be taken for Unix time.
        const size_t count = number(text, &at, 10, &seconds);
        if (count < 9 || at != text.size() || seconds < UNIXFIRST || seconds > UNIXLAST) {
            return TIME_UNREADABLE;
        }
        stamp result;
        result.local = seconds;
        // An offset of zero marks the time as UTC, so stamptoutc does not apply a zone to it.
        result.hasoffset = 1;
        *out = result;
        return TIME_OK;
    }
    if (form == TIMEFORM_MONTHNAME) {
        size_t at = 0;
        int64_t days = 0;
        if (!monthnamedate(text, &at, &days)) {
            return TIME_UNREADABLE;
        }
        return clockpart(text, at, days, out) ? TIME_OK : TIME_UNREADABLE;
    }
    if (form == TIMEFORM_COMPACT) {
        size_t at = 0;
        int64_t value = 0;
        if (number(text, &at, 8, &value) != 8) {
            return TIME_UNREADABLE;
        }
        int64_t days = 0;
        // 20230615 splits into 20230615 / 10000 = 2023, then 202306 % 100 = 6 and 20230615 % 100 =
        // 15.
        if (!civilday(value / 10000, value / 100 % 100, value % 100, &days)) {
            return TIME_UNREADABLE;
        }
        return clockpart(text, at, days, out) ? TIME_OK : TIME_UNREADABLE;
    }
    size_t at = 0;
    int64_t parts[3] = {0, 0, 0};
    size_t lengths[3] = {0, 0, 0};
    char separator = 0;
    if (!dateparts(text, &at, parts, lengths, &separator)) {
        return TIME_UNREADABLE;
    }
    int64_t days = 0;
    bool ok = false;
    if (form == TIMEFORM_YMD) {
        // Year-first dates with dashes are left to TIMEFORM_ISO.
        ok = lengths[0] == 4 && separator != '-' && civilday(parts[0], parts[1], parts[2], &days);
    } else if (lengths[2] == 4 && lengths[0] <= 2 && lengths[1] <= 2 &&
               (form == TIMEFORM_DMY || separator != '.')) {
        // Dotted dates are day first wherever they are written.
        ok = form == TIMEFORM_DMY ? civilday(parts[2], parts[1], parts[0], &days)
                                  : civilday(parts[2], parts[0], parts[1], &days);
    }
    if (!ok) {
        return TIME_UNREADABLE;
    }
    return clockpart(text, at, days, out) ? TIME_OK : TIME_UNREADABLE;
}

int32_t detecttime(timedetect* detect, std::string_view text, int32_t want, stamp* wanted) {
    ++detect->rows;
    detect->lastread = 0;
    stamp time;
    int32_t result = TIME_UNREADABLE;
    // No form can have failed on more rows than were taken in, so the row count is a sound start
    // for the minimum.
    int64_t fewest = detect->rows;
    for (int64_t fails : detect->fails) {
        fewest = fails < fewest ? fails : fewest;
    }
    // A form that failed on many more rows than another is out of the running: it counts as
    // failing from then on, untried.
    const int64_t mostfails = DROPFAILS + fewest + detect->rows / 50;
    for (int32_t form = 0; form < TIMEFORMS; ++form) {
        int64_t& fails = detect->fails[static_cast<size_t>(form)];
        // The wanted form is tried whatever its failures, because the caller needs this row's time
        // and not just the count.
        const bool tried = fails <= mostfails || form == want;
        const int32_t read = tried ? parsetimeform(form, text, &time) : TIME_UNREADABLE;
        detect->lastread |= read == TIME_OK ? 1 : 0;
        if (read != TIME_OK) {
            ++fails;
        } else if (form == want) {
            *wanted = time;
            result = TIME_OK;
        }
    }
    if (detect->separator == 0) {
        text = trimmed(text);
        // Ten characters hold a full date. Looking no further keeps the dot of the clock in
        // "20230615 12.00", at position 11, from being taken for the date's separator. While no
        // row shows one, the next row is searched.
        for (size_t i = 0; i < text.size() && i < 10; ++i) {
            if (text[i] == '.' || text[i] == '/' || text[i] == '-') {
                detect->separator = text[i];
                break;
            }
        }
    }
    size_t clockat = 0;
    const char mark = clockmark(text, &clockat);
    if (mark != 0) {
        detect->clock = mark;
        // The mark stands before the minutes, so a second one three places on means seconds
        // follow. Once set, the flag stays set for the column.
        if (clockat + 3 < text.size() && text[clockat + 3] == mark) {
            detect->seconds = 1;
        }
    }
    return result;
}

int32_t chosentimeform(const timedetect& detect) {
    // In order of preference where two read as many rows.
    const int32_t order[] = {TIMEFORM_ISO, TIMEFORM_YMD, TIMEFORM_COMPACT,  TIMEFORM_UNIX,
                             TIMEFORM_DMY, TIMEFORM_MDY, TIMEFORM_MONTHNAME};
    int32_t best = -1;
    for (int32_t form : order) {
        // Only strictly fewer failures replace the best so far, which is what makes the order
        // above decide ties.
        if (best < 0 ||
            detect.fails[static_cast<size_t>(form)] < detect.fails[static_cast<size_t>(best)]) {
            best = form;
        }
    }
    if (detect.rows == 0 || detect.fails[static_cast<size_t>(best)] == detect.rows) {
        return -1;
    }
    // Days up to 12 read either way: 05/06/2023 is 5 June or 6 May. A single row such as
    // 13/06/2023 fails as month first and settles the order. Dotted dates do not get here
    // undecided, since TIMEFORM_MDY refuses them.
    if ((best == TIMEFORM_DMY || best == TIMEFORM_MDY) &&
        detect.fails[TIMEFORM_DMY] == detect.fails[TIMEFORM_MDY]) {
        return -2;
    }
    return best;
}

std::string timeformtext(const timedetect& detect, int32_t form) {
    const std::string s(1, detect.separator != 0 ? detect.separator : '-');
    std::string date;
    switch (form) {
    case TIMEFORM_DMY:
        date = "%d" + s + "%m" + s + "%Y";
        break;
    case TIMEFORM_MDY:
        date = "%m" + s + "%d" + s + "%Y";
        break;
    case TIMEFORM_YMD:
        date = "%Y" + s + "%m" + s + "%d";
        break;
    case TIMEFORM_UNIX:
        // Unix time has no separate clock, so this returns before the time of day is added.
        return "%s";
    case TIMEFORM_COMPACT:
        date = "%Y%m%d";
        break;
    case TIMEFORM_MONTHNAME:
        date = "%d" + s + "%b" + s + "%Y";
        break;
    default:
        date = "%Y-%m-%d";
        break;
    }
    // With no clock seen in the column, the format covers the date alone. Otherwise a slashed
    // day-first column with seconds gives %d/%m/%Y %H:%M:%S.
    if (detect.clock == 0) {
        return date;
    }
    const std::string mark = detect.clock == '.' ? "." : ":";
    return date + " %H" + mark + "%M" + (detect.seconds != 0 ? mark + "%S" : "");
}
