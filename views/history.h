// The history view: every year of the log side by side, oldest on the left, one block a year
// with a row per day (1 January at the top) and a column per quarter hour, coloured as the
// multi-day image. Blocks narrow to 48 columns (two quarters averaged) and then 24 (hours) when
// the years do not fit the frame's width at 96; a frame too short for the whole year shows the
// rows around the selected day.
#pragma once
#include <cstdint>

constexpr int32_t historyleft = 20;    // month names left of the first block
constexpr int32_t historygap = 4;      // between two blocks
constexpr int32_t historytoprow = 10;  // the year names stand above the blocks
constexpr int32_t historyreadout = 50; // the readouts' rows under the blocks

struct historylayout {
    int32_t group;      // quarters a column: 1, 2 or 4
    int32_t width;      // columns of a block: 96, 48 or 24
    int32_t firstyear;  // index of the leftmost year shown (household/calendar.h)
    int32_t yearsshown; // blocks drawn
    int32_t rows;       // rows of the year shown, at most 366
};

// The layout for the loaded log in the draw target's frame, with the selected day's year shown.
historylayout historyplace();

// The left column of a shown block (0 for the leftmost year shown).
inline int32_t historyblockx(const historylayout& layout, int32_t shown) {
    return historyleft + shown * (layout.width + historygap);
}
