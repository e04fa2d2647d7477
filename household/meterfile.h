// A meter file: rows `date,reading` of the household's kWh meter at the end of each day, the
// date as YYYY-MM-DD, one row per day in any order, gaps allowed, `?` for a reading known to be
// missing. Blank lines are skipped; the first line may be a header (its first field is no
// date); fields may stand in double quotes; lines end in LF or CR LF. A date given twice or a
// row of another shape is an error.
//
// The rows are matched to the log by its day labels: a row dated like day d's label holds the
// reading at the end of day d, and a row dated the day before day 0's label the reading at its
// start. Rows for other dates are ignored; so is every day whose label is not such a date.
#pragma once
#include <cstddef>
#include <cstdint>

#include "household/fileproblem.h"

struct meterrow {
    int32_t date; // days since 1970-01-01
    int32_t line;
    double reading; // kWh; NaN for `?`
};

struct meterrows {
    meterrow* rows; // malloc'd, sorted by date
    int32_t count;
};

// Parses size bytes of a meter file into *rows. 0 when read; -1 with *problem filled and
// *rows empty.
int32_t parsemeterrows(const char* text, size_t size, meterrows* rows, fileproblem* problem);
// The same for a file; -1 also when it cannot be read (problem->line 0).
int32_t readmeterrows(const char* path, meterrows* rows, fileproblem* problem);
void freemeterrows(meterrows* rows);

// The largest rise of the reading from one day to the next among rows dated a day apart; 0
// when there is none.
double largestdailydifference(const meterrows* rows);

// 1 with *date (days since 1970-01-01) when text is exactly a valid calendar date YYYY-MM-DD.
int32_t parsedate(const char* text, size_t length, int32_t* date);

// The meter table of the loaded log: meterreadings[d + 1] is the reading at the end of day d,
// meterreadings[0] the one at the end of the day before day 0; NaN where none is known. Kept
// in double: a meter that has counted tens of thousands of kWh still gives each day's
// difference to the 0.0001 kWh the readout shows.
extern double* meterreadings;
extern int32_t meterentries; // daycount + 1 of the log it was built for; 0 with no table

// Builds the table for the loaded day table (household/daytable.h) from rows, replacing any earlier
// one. 0, or -1 when memory runs out (then no table).
int32_t buildmetertable(const meterrows* rows);
void freemetertable();
