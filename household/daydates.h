// Calendar dates of the log's days, read from their labels (YYYY-MM-DD), as days since
// 1970-01-01, and the calendar arithmetic the comparisons across years need.
#pragma once
#include <cstdint>

struct civildate {
    int32_t year;
    int32_t month; // 1 to 12
    int32_t day;   // 1 to 31
};

// 1 with *date when the day's label is a calendar date YYYY-MM-DD; 0 otherwise.
int32_t daylabeldate(int32_t day, int32_t* date);

civildate civilofdate(int32_t date);
// The date of a valid calendar day.
int32_t dateofcivil(int32_t year, int32_t month, int32_t day);
// Days in the month: 28 to 31.
int32_t monthlength(int32_t year, int32_t month);
