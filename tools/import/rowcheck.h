// What the importer's file reading shares: reporting a bad row or a fatal error, and checking
// a file's rows once read (ordered by instant, repeats and far rows out, medians).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/import/importfile.h"

// Field text fit for a message: short, printable, in quotes.
std::string quoted(const std::string& text);
char lower(char c);

// Stops the run with a message naming the file.
void fatal(importfile* file, const std::string& message);
// Counts a bad row and reports it (the first pass keeps the reports until it holds).
void badrow(importfile* file, int64_t line, const std::string& problem);

// Orders the rows by instant, refuses interleaved series, drops exact repeats and makes
// different values for one instant bad rows.
void orderrows(importfile* file);
// Rows too far from the file's middle to fit one log beside the others are bad rows.
void dropfarrows(importfile* file, int64_t maxgap);
// The median step between the rows that are not wide intervals.
int64_t medianstep(const std::vector<importrecord>& rows);
// Whether values read as interval energy rise like a counter's.
bool countlike(const std::vector<importrecord>& rows);
// Whether the values rise through each day and fall close to 0 at most once a day, like a
// counter of the day's energy.
bool dailyreset(const std::vector<importrecord>& rows);
// False, and the run stopped naming the numeric columns, when the value is the same on every
// row: an identifier or a status, not readings.
bool constantcheck(importfile* file);
// The instant of a wall time the spring change skips: the change itself. A time at the end
// of the skipped hour ends the interval before the change; one inside it, labelling a start,
// is the hour after. Counted for the summary.
int64_t springinstant(importfile* file, const stamp& written);
