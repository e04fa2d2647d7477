// The importer's settings: what the command line chose, shared by every input file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace date {
class time_zone;
}

constexpr int32_t IMPORTKIND_AUTO = -1;    // chosen from the unit and the values
constexpr int32_t IMPORTKIND_INTERVAL = 0; // energy of the interval ending at the timestamp
constexpr int32_t IMPORTKIND_COUNTER = 1;  // cumulative energy counter
constexpr int32_t IMPORTKIND_POWER = 2;    // instantaneous power, integrated over time

constexpr int32_t LAYOUT_AUTO = 0; // one row per time, or wide when a row looks like a day
constexpr int32_t LAYOUT_LONG = 1;
constexpr int32_t LAYOUT_WIDE = 2; // one row per day: a date and 24, 48, 96 or 288 values

constexpr int32_t IMPORTMAXFIELDS = 320;    // columns a row may be chosen from (288 and a date)
constexpr int32_t IMPORTMAXDAYS = 40000;    // span of days one log may hold
constexpr int32_t IMPORTREPORTLIMIT = 10;   // bad rows reported one by one
constexpr int64_t IMPORTMAXGAPDEFAULT = 30; // minutes: the least default gap
constexpr int32_t IMPORTMAXVALUES = 8;      // --value columns summed
constexpr int32_t IMPORTMAXWHERE = 8;       // --where conditions

struct importwhere {
    std::string column;  // header name or 1-based number
    std::string pattern; // '*' matches any run of characters
};

struct importsettings {
    int32_t kind = IMPORTKIND_AUTO;
    std::string unit;             // Wh, kWh, W or kW; empty: from the value column's header
    std::string timecolumn = "1"; // header name or 1-based number
    int32_t timeauto = 1;         // 1: neither --time nor --date given; the time columns are found
    int32_t valueauto = 1;        // 1: no --value given
    std::string datecolumn;       // empty: the time column holds the date too
    std::array<std::string, IMPORTMAXVALUES> valuecolumns{{"2"}};
    int32_t values = 1;
    std::array<importwhere, IMPORTMAXWHERE> wheres{};
    int32_t wherecount = 0;
    std::string channel; // NEM12: the NMI suffix to read (E1, B1, ...)
    int32_t layout = LAYOUT_AUTO;
    int32_t labelstart = 0;   // 1: a time labels the start of its interval
    int32_t labelgiven = 0;   // 1: --label was given, and wins over the header
    int32_t emptyzero = 0;    // 1: an empty value is 0, not missing
    char delimiter = 0;       // 0: detected from each file's first line
    int32_t decimalcomma = 0; // 1: values use a decimal comma (else detected per value)
    std::string timeformat;   // date::parse format; empty: detected
    int64_t maxgap = 0;       // seconds without data that make a gap; 0: from the median step
    const date::time_zone* zone = nullptr;      // the log's days: its standard time; nullptr UTC
    const date::time_zone* inputzone = nullptr; // times written without an offset
    int32_t inputzonegiven = 0;                 // 1: --input-tz was given, and wins over the header
    int32_t strict = 0;                         // 1: the first bad row ends the import
    int32_t keepgoing = 0; // 1: write even when more than 1% of the rows are bad
    int32_t maxdays = IMPORTMAXDAYS;
    FILE* report = stderr; // where bad rows are reported; nullptr: nowhere
    int32_t clearline = 0; // 1: a report first clears the line (a progress line is shown)
};
