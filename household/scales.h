// The scales of the two views: the watts between two grid lines of the day graph and the reach
// of the image's colour ramp, from the settings graph-step and image-span (household/logsettings.h)
// and the loaded day table.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t graphstepauto = 0;       // graph-step = auto
constexpr int32_t graphstepdefault = 80;   // the grid's 80 W a line
constexpr int32_t graphstepmax = 10000000; // 10 MW a line
constexpr double imagespanauto = 0.0;      // image-span = auto
constexpr double imagespandefault = -1.0;  // the ramp's fixed 0.109 per unit
constexpr int32_t graphlines = 14;         // lines 0 to 13, 8 rows apart
constexpr size_t graphlabelsize = 5;       // four characters and the terminating zero

using graphlabeltext = std::array<char, graphlabelsize>;

// The smallest step of the series 10, 20, 25, 40, 50, 80, 100, ... (1, 2, 2.5, 4, 5, 8 times a
// power of ten) for which 13 lines hold a slot maximum of maxunits (an average of 0.4 W a unit).
int32_t autographstep(int32_t maxunits);
// The step of the loaded log under the current settings.
int32_t graphstep();
// Rows a reading unit rises above the baseline at a step: 8 rows per 2.5 x step units.
double graphrowsperunit(int32_t step);
// The label of a line worth watts on a graph of the given step: "%4d" while 13 lines stay within
// 9999 W; beyond, kilowatts with one decimal below 10 kW ("2.5k"), whole kilowatts from there
// (" 13k"), and megawatts the same way from 1000 kW ("1.5M", " 12M"), each rounded half up;
// the line at 0 is "   0" on every scale.
graphlabeltext graphlabel(int32_t watts, int32_t step);
// 1 when the 14 labels of a step all differ. On failure *repeated is the label read twice.
int32_t graphlabelsdiffer(int32_t step, graphlabeltext* repeated);

// Ramp entries per reading unit below the log's peak in the image view.
double imagefactor();
