// The log's days on the calendar: every day whose label is a date YYYY-MM-DD has a year and a
// row in it. Rows follow a leap year's days (1 January row 0, 29 February row 59, 31 December
// row 365), so one date has one row in every year and row 59 is empty in the other years. Built
// from the loaded day table by loadlog; tests that arrange a table call buildcalendar.
#pragma once
#include <cstdint>

constexpr int32_t calendarrows = 366;
constexpr int32_t leapdayrow = 59; // 29 February

extern int32_t calendaryearcount; // years that hold at least one dated day
extern int32_t* calendaryears;    // their numbers, ascending

// Places the days of the loaded table (household/daytable.h). 0, or -1 when memory ran out
// (then no day is placed).
int32_t buildcalendar();
void freecalendar();

bool leapyear(int32_t year);
// The row of a month (1 to 12) and day of the month.
int32_t calendarrow(int32_t month, int32_t day);
// The month (1 to 12) and day of the month of a row.
void calendarmonthday(int32_t row, int32_t* month, int32_t* day);

// The day at a row of a year (an index into calendaryears), or -1 when the log has none there.
int32_t calendarday(int32_t yearindex, int32_t row);
// The year index and row of a day; -1 when its label is not a date.
int32_t dayyearindex(int32_t day);
int32_t daycalendarrow(int32_t day);

// The day a year away: delta years later (earlier when negative), wrapping from the last year of
// the log to the first and back as the other steps wrap. It is the same date; 29 February goes
// to 28 February in a year without it; where the log holds no day at that date, the day of
// that year nearest to it (the earlier of two as near). A day without a date stays.
int32_t yearstep(int32_t day, int32_t delta);

// A year's energy from 1 January through a row, in tenths of a watt-hour (household/daytotals.h),
// of the days the log holds.
int64_t yeartodate(int32_t yearindex, int32_t row);
// The days the log holds in a year from 1 January through a row, and the days the calendar has
// there (row 59 counts in leap years only).
int32_t yeardaysheld(int32_t yearindex, int32_t row);
int32_t yeardaysin(int32_t yearindex, int32_t row);
