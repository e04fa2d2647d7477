// The state the pictures are drawn from: the selected day and quarter hour, the view shown and
// the first day of the multi-day image.
#pragma once
#include <cstdint>

extern int32_t curday;    // selected day, 0 to daycount - 1
extern int32_t curslot;   // selected quarter hour, 0 to 95
extern int32_t viewmode;  // 0 day graph, 1 multi-day image
extern int32_t scrolltop; // first day of the multi-day image
// 1 while the day graph also outlines the same date in the log's other years (key C).
extern int32_t compareyears;

constexpr int32_t viewgraph = 0;
constexpr int32_t viewimage = 1;

// The quarter hour selected at start: 11:45 to 12:00.
constexpr int32_t startslot = 47;

// Switches between the day graph and the multi-day image; the image opens with the selected
// day in its middle rows, as far as the table allows.
void switchview();
