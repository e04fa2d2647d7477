/*
 * Parses a band given as NAME=range,range and enters it in a table that maps each minute of the
 * day to the index of its band, a negative index meaning none. The name is checked first, then
 * each range is claimed minute by minute in a copy of the map. The table changes only after the
 * last range has passed, so a refused band leaves it as it was.
 */
#include "tools/export/bands.h"

#include <array>
#include <cstdio>

namespace {

// HH:MM, 00:00 to 24:00; the minutes after midnight, or -1.
int32_t clockminutes(const std::string& text) {
    if (text.size() != 5 || text[2] != ':') {
        return -1;
    }
    for (const size_t i : {0, 1, 3, 4}) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
    }
    const int32_t hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int32_t minute = (text[3] - '0') * 10 + (text[4] - '0');
    // 24:00 is accepted, as 1440, so that a range can end at midnight.
    if (minute > 59 || hour > 24 || (hour == 24 && minute != 0)) {
        return -1;
    }
    return hour * 60 + minute;
}

std::string clocktext(int32_t minutes) {
    std::array<char, 8> text{};
    // The % 100 bounds the hour to two digits, so the text fits the buffer.
    std::snprintf(text.data(), text.size(), "%02d:%02d", minutes / 60 % 100, minutes % 60);
    return text.data();
}

bool namecharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

} // namespace

int32_t addband(bandtable* table, const std::string& text, std::string* problem) {
    const size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    if (equals == std::string::npos || name.empty()) {
        *problem = "give NAME=HH:MM-HH:MM, such as peak=07:00-11:00,17:00-21:00";
        return -1;
    }
    for (const char c : name) {
        if (!namecharacter(c)) {
            *problem = "a band's name is letters, digits, _ and - (it names a column)";
            return -1;
        }
    }
    if (name == "other") {
        *problem = "other_kwh is the column of the quarters in no band; choose another name";
        return -1;
    }
    for (int32_t b = 0; b < table->count; ++b) {
        if (table->names[static_cast<size_t>(b)] == name) {
            *problem = "the band " + name +
                       " is given twice; give its ranges in one --band, "
                       "separated by commas";
            return -1;
        }
    }
    if (table->count >= MAXBANDS) {
        *problem = "at most " + std::to_string(MAXBANDS) + " bands";
        return -1;
    }
    const int8_t index = static_cast<int8_t>(table->count);
    std::array<int8_t, DAYMINUTES> owner = table->owner;
    size_t at = equals + 1;
    while (true) {
        const size_t comma = text.find(',', at);
        // Without a further comma, npos as the length takes the rest. A trailing comma leaves an
        // empty range, which the length check refuses.
        const std::string range = text.substr(at, comma == std::string::npos ? comma : comma - at);
        const int32_t from =
            range.size() == 11 && range[5] == '-' ? clockminutes(range.substr(0, 5)) : -1;
        const int32_t to = range.size() == 11 ? clockminutes(range.substr(6, 5)) : -1;
        // 24:00 can end a range but not start one, as no minute of the day follows it.
        if (from < 0 || to < 0 || from == DAYMINUTES) {
            *problem = "'" + range + "' is not a range HH:MM-HH:MM from 00:00 to 24:00";
            return -1;
        }
        if (from == to) {
            *problem = "'" + range + "' holds no time; the whole day is 00:00-24:00";
            return -1;
        }
        // A range ending before it starts wraps midnight.
        const int32_t length = to > from ? to - from : DAYMINUTES - from + to;
        // 22:00-06:00 has length 1440 - 1320 + 360 = 480, and the modulo carries it past midnight.
        // The end minute is excluded, so 07:00-11:00 and 11:00-12:00 can belong to different
        // bands.
        for (int32_t m = 0; m < length; ++m) {
            const size_t minute = static_cast<size_t>((from + m) % DAYMINUTES);
            const int8_t held = owner[minute];
            // Ranges of the same band may overlap; only another band's minute is refused.
            if (held >= 0 && held != index) {
                *problem = "it overlaps the band " + table->names[static_cast<size_t>(held)] +
                           " at " + clocktext(static_cast<int32_t>(minute)) +
                           "; a quarter hour can be in one band only";
                return -1;
            }
            owner[minute] = index;
        }
        if (comma == std::string::npos) {
            break;
        }
        at = comma + 1;
    }
    table->owner = owner;
    table->names[static_cast<size_t>(index)] = name;
    ++table->count;
    return 0;
}
