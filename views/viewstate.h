// The state the pictures are drawn from: the selected day and quarter hour, the view shown and
// the first day of the multi-day image.
#pragma once
#include <cstdint>

extern int32_t curday;      // selected day, 0 to daycount - 1
extern int32_t curslot;     // selected quarter hour, 0 to 95
extern int32_t viewmode;    // 0 day graph, 1 multi-day image, 2 history
extern int32_t scrolltop;   // first day of the multi-day image
extern int32_t historyfrom; // the view the history view returns to
extern int32_t historytop;  // first row of the year shown when the frame is too short for all
// 1 while the day graph also outlines the same date in the log's other years (key C).
extern int32_t compareyears;

constexpr int32_t viewgraph = 0;
constexpr int32_t viewimage = 1;
constexpr int32_t viewhistory = 2;

// The quarter hour selected at start: 11:45 to 12:00.
constexpr int32_t startslot = 47;

// Switches between the day graph and the multi-day image; the image opens with the selected
// day in its middle rows, as far as the table allows. From the history view it returns to the
// view the history was opened from.
void switchview();

// Opens the history view, or returns from it to the view it was opened from.
void switchhistory();
