// The log's days by calendar date: the date a day's label names, the day of a date, and the
// same date in the other years of the log. Only a label that is exactly a date YYYY-MM-DD has
// a date; the log's days are in date order (a label that is no date lies wherever it stands).
#pragma once
#include <cstdint>

struct civildate {
    int32_t year;
    int32_t month; // 1 to 12
    int32_t day;   // 1 to 31
};

// 1 with *date when day's label is a date; 0 when it is none.
int32_t daydate(int32_t day, civildate* date);

// The day of the log labelled with that date, or -1 (not in the log, or no such date).
int32_t dayofdate(civildate date);

// The first and last year of the log, from its first and last labels that are dates. 1 with
// both set; 0 when no label is a date.
int32_t logyears(int32_t* first, int32_t* last);

// The day holding day's month and day of month in year, or -1: a date outside the log, 29
// February in a year without one, a day whose label is no date.
int32_t dayinyear(int32_t day, int32_t year);

// The day delta years (1 or -1) from day, on the same date: the nearest such year the log
// holds, round from the last year to the first (and back) as every step wraps. 29 February
// goes to 28 February in a year without it. day itself when no other year holds the date.
int32_t stepyear(int32_t day, int32_t delta);
