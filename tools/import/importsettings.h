// The importer's settings: what the command line chose, shared by every input file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace date {
class time_zone;
}

constexpr int32_t IMPORTKIND_INTERVAL = 0; // energy of the interval ending at the timestamp
constexpr int32_t IMPORTKIND_COUNTER = 1;  // cumulative energy counter
constexpr int32_t IMPORTKIND_POWER = 2;    // instantaneous power, integrated over time

constexpr int32_t IMPORTMAXFIELDS = 256;    // columns a row may be chosen from
constexpr int32_t IMPORTMAXDAYS = 40000;    // span of days one log may hold
constexpr int32_t IMPORTREPORTLIMIT = 10;   // bad rows reported one by one
constexpr int64_t IMPORTMAXGAPDEFAULT = 30; // minutes

struct importsettings {
    int32_t kind = IMPORTKIND_INTERVAL;
    double scale = 1.0;           // one value unit in kWh (interval, counter) or kW (power)
    std::string timecolumn = "1"; // header name or 1-based number
    std::string valuecolumn = "2";
    char delimiter = 0;       // 0: detected from each file's first line
    int32_t decimalcomma = 0; // 1: values use a decimal comma (else detected per value)
    std::string timeformat;   // date::parse format; empty: ISO 8601
    int64_t maxgap = IMPORTMAXGAPDEFAULT * 60; // seconds without data that make a gap
    const date::time_zone* zone = nullptr;     // nullptr: UTC
    int32_t strict = 0;                        // 1: the first bad row ends the import
    int32_t maxdays = IMPORTMAXDAYS;
    FILE* report = stderr; // where bad rows are reported; nullptr: nowhere
    int32_t clearline = 0; // 1: a report first clears the line (a progress line is shown)
};
