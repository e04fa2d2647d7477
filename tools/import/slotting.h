// The quarter hours of the log: energy and how much of each quarter data covered, one record
// per day of the zone's standard time, for a span of days that grows as data arrives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t SLOTSPERDAY = 96;
constexpr int64_t SLOTSECONDS = 900;
constexpr int32_t SLOTKNOWN = 450; // seconds of a quarter data must cover for it to be written

struct slotday {
    std::array<double, SLOTSPERDAY> energy{};   // kWh
    std::array<int32_t, SLOTSPERDAY> covered{}; // seconds
};

struct slottable {
    int64_t firstday = 0; // days since 1970-01-01 of days[0]
    std::vector<slotday> days;
    int32_t maxdays = 0;
};

// Makes room for the days [first, last]; false when the table would span more than maxdays.
bool reservedays(slottable* table, int64_t first, int64_t last);

// Shares energy over the standard-time seconds (start, end] in proportion to time, or, for
// power, integrates the straight line from startpower to endpower (kW) over each quarter's
// part. The days must have been reserved.
void spreadenergy(slottable* table, int64_t start, int64_t end, double energy);
void spreadpower(slottable* table, int64_t start, int64_t end, double startpower, double endpower);

// Adds one file's table to the total. Where both cover a quarter and together more than the
// quarter, they overlap (the same data twice, or two sources): the one covering more of it
// stays, the total's on a tie. False when the total would span too many days.
bool mergetable(slottable* total, const slottable& file);

// The days [first, last] holding any written quarter; false when there is none.
bool writtenspan(const slottable& table, int64_t* first, int64_t* last);
