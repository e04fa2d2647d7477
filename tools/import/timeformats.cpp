#include "tools/import/timeformats.h"

#include <date/date.h>

#include "household/trimmed.h"

namespace {

constexpr int64_t DAYSECONDS = 86400;
constexpr int64_t UNIXFIRST = 100000000; // 1973: fewer digits are not taken for a time
constexpr int64_t UNIXLAST = 7258118399; // the end of 2199
constexpr int64_t DROPFAILS = 64; // fails beyond the best form's that put a form out of the running

// Digits at *at (at most limit of them); their count, 0 when none.
size_t number(std::string_view text, size_t* at, size_t limit, int64_t* value) {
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
    while (at < text.size() && (text[at] == ' ' || text[at] == 'T')) {
        ++at;
    }
    int64_t hh = 0;
    int64_t mm = 0;
    int64_t ss = 0;
    if (number(text, &at, 2, &hh) == 0 || at >= text.size() || text[at] != ':') {
        return false;
    }
    ++at;
    if (number(text, &at, 2, &mm) != 2) {
        return false;
    }
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (number(text, &at, 2, &ss) != 2) {
            return false;
        }
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
            ++at;
            int64_t fraction = 0;
            if (number(text, &at, 9, &fraction) == 0) {
                return false;
            }
        }
    }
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

// Three numbers of a date with one separator between them.
bool dateparts(std::string_view text, size_t* at, int64_t parts[3], size_t lengths[3],
               char* separator) {
    for (int32_t i = 0; i < 3; ++i) {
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

int32_t parsetimeform(int32_t form, std::string_view text, stamp* out) {
    text = trimmed(text);
    if (form == TIMEFORM_ISO) {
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
        const size_t count = number(text, &at, 10, &seconds);
        if (count < 9 || at != text.size() || seconds < UNIXFIRST || seconds > UNIXLAST) {
            return TIME_UNREADABLE;
        }
        stamp result;
        result.local = seconds;
        result.hasoffset = 1;
        *out = result;
        return TIME_OK;
    }
    if (form == TIMEFORM_COMPACT) {
        size_t at = 0;
        int64_t value = 0;
        if (number(text, &at, 8, &value) != 8) {
            return TIME_UNREADABLE;
        }
        int64_t days = 0;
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
    stamp time;
    int32_t result = TIME_UNREADABLE;
    int64_t fewest = detect->rows;
    for (int64_t fails : detect->fails) {
        fewest = fails < fewest ? fails : fewest;
    }
    for (int32_t form = 0; form < TIMEFORMS; ++form) {
        int64_t& fails = detect->fails[static_cast<size_t>(form)];
        // A form that failed on many more rows than another is out of the running: it counts
        // as failing from then on, untried.
        const bool tried = fails <= DROPFAILS + fewest + detect->rows / 50 || form == want;
        const int32_t read = tried ? parsetimeform(form, text, &time) : TIME_UNREADABLE;
        if (read != TIME_OK) {
            ++fails;
        } else if (form == want) {
            *wanted = time;
            result = TIME_OK;
        }
    }
    if (detect->separator == 0) {
        text = trimmed(text);
        for (size_t i = 0; i < text.size() && i < 10; ++i) {
            if (text[i] == '.' || text[i] == '/' || text[i] == '-') {
                detect->separator = text[i];
                break;
            }
        }
    }
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        detect->clock = 1;
        if (colon + 3 < text.size() && text[colon + 3] == ':') {
            detect->seconds = 1;
        }
    }
    return result;
}

int32_t chosentimeform(const timedetect& detect) {
    // In order of preference where two read as many rows.
    const int32_t order[] = {TIMEFORM_ISO,  TIMEFORM_YMD, TIMEFORM_COMPACT,
                             TIMEFORM_UNIX, TIMEFORM_DMY, TIMEFORM_MDY};
    int32_t best = -1;
    for (int32_t form : order) {
        if (best < 0 ||
            detect.fails[static_cast<size_t>(form)] < detect.fails[static_cast<size_t>(best)]) {
            best = form;
        }
    }
    if (detect.rows == 0 || detect.fails[static_cast<size_t>(best)] == detect.rows) {
        return -1;
    }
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
        return "%s";
    case TIMEFORM_COMPACT:
        date = "%Y%m%d";
        break;
    default:
        date = "%Y-%m-%d";
        break;
    }
    if (detect.clock == 0) {
        return date;
    }
    return date + (detect.seconds != 0 ? " %H:%M:%S" : " %H:%M");
}
