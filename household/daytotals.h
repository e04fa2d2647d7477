// A day's figures from the day table: its energy total, its producing hours, the power of a
// quarter hour and the clock time a quarter hour ends at. The viewer's readouts and the
// exporter both compute them here.
#pragma once
#include <cstdint>

// Sum of the day's readings, each truncated to an integer, in tenths of a watt-hour.
int64_t daysum(int32_t day);
// The same in kWh.
double daysumkwh(int32_t day);

// The day's quarters whose field was "?" (0 to 96), whatever show-missing says.
int32_t missingquarters(int32_t day);

// First and last slot with a positive reading. A day with none gives first = 95, last = 0,
// which the views draw as a day with no light.
void producingspan(int32_t day, int32_t* first, int32_t* last);

// The slot with the highest positive reading (the earliest of equal ones), or -1 when the day
// produced nothing.
int32_t peakslot(int32_t day);

// Average power over the quarter hour in W.
double slotwatts(int32_t day, int32_t slot);

// The time a slot ends at, in minutes after midnight: 15 for slot 0, 1440 for slot 95.
int32_t slotendminutes(int32_t slot);
// That time on a 24-hour clock: 00:15 to 24:00.
void slotclock24(int32_t slot, int32_t* hour, int32_t* minute);

constexpr int32_t clockam = 0;
constexpr int32_t clocknoon = 1;
constexpr int32_t clockpm = 2;
constexpr int32_t clockmidnight = 3;
// That time on a 12-hour clock (hour 1 to 12) and its part of the day: clockam up to 11:45,
// clocknoon at 12:00, clockpm after it, clockmidnight at the end of the day.
void slotclock12(int32_t slot, int32_t* hour, int32_t* minute, int32_t* part);
// The same for a time of day in minutes, 1 to 1440.
void clock12(int32_t minutes, int32_t* hour, int32_t* minute, int32_t* part);
