// What the last load of a log read differently from what its lines hold: lines of too few or
// too many readings, fields that are no number, labels cut to 11 characters, bytes that are
// not text, a CR without its LF, a last line without its end. The loader reads on as always;
// this only tells.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int32_t reportshown = 10;    // lines described one by one
constexpr size_t reportquotesize = 24; // how much of a bad field or label is repeated

// Bits of readproblem::kinds.
constexpr uint32_t readtoofew = 1;    // fewer than 96 readings: the rest read as 0
constexpr uint32_t readtoomany = 2;   // more than 96: the 96th reads up to its first comma
constexpr uint32_t readnotnumber = 4; // a field that is no number (or longer than 255)
constexpr uint32_t readlabelcut = 8;  // a label longer than 11 characters
constexpr uint32_t readnottext = 16;  // control bytes or bytes that are not UTF-8
constexpr uint32_t readlonecr = 32;   // a CR not followed by LF: the byte after it is skipped
constexpr uint32_t readunended = 64;  // text after the last CR: not read

struct readproblem {
    int64_t line; // from 1, counted by carriage returns
    uint32_t kinds;
    int32_t readings; // fields after the label
    int32_t badfield; // the first field that is no number, from 1; 0 for none
    std::array<char, reportquotesize> field; // that field, cut
    std::array<char, reportquotesize> label; // a cut label as the line holds it, cut here too
};

struct readreport {
    int64_t lines;    // lines with a problem
    int64_t lastline; // the line of the latest problem
    std::array<readproblem, reportshown> first;
};

// Of the last successful load.
extern readreport loadreport;
// Where a load writes its report: stderr, or stdout for a tool whose output it is.
extern FILE* readreportout;

// Adds kinds for line to report: to its last entry when that is the same line. The quotes are
// taken from problem when it brings them.
void addreadproblem(readreport* report, const readproblem& problem);

// Writes the report of path to out: one line per problem line for the first 10, then the
// count. Nothing for a clean log.
void printreadreport(FILE* out, const char* path, const readreport& report);

// 1 when the bytes are printable text: no control bytes but tab, and well-formed UTF-8.
int32_t istext(const char* text, size_t length);
