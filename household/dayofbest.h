// Each day against the best the household itself has had at that time of year: the day's energy
// as a whole percentage of the highest day total the log holds within 15 calendar days either
// side of the same date, in any year. The day graph's "NN% of best" and the exporter's
// of_best_pct both come from here.
#pragma once
#include <cstdint>

constexpr int32_t bestwindowdays = 15;
constexpr int32_t nobest = -1;

// The percentage, rounded down (so 100 only for a day that is itself the best), or nobest: for
// a day whose label is no date YYYY-MM-DD, a day whose 96 quarters are all missing, a day whose
// total is below 0, and when the best in the window is not above 0. The window follows the
// calendar across the turn of the year (late December against early January of the next year);
// 29 February stands in a year without one between 28 February and 1 March, so its window
// there runs from 14 February to 15 March. Days are found by their dates, the log being in
// date order.
// totals: every day's daysum when the caller has them (a whole export), else nullptr.
int32_t dayofbest(int32_t day, const int64_t* totals);
