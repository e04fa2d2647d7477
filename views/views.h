// The drawing steps of one picture, run while the frame is locked.
#pragma once
#include <cstdint>

// Hour ticks under both views.
void drawruler();
// The day graph's zero line, and the row of the top of a bar for a reading u, rowsperunit rows
// a unit above it (0.04 at 80 W a grid line).
constexpr int32_t graphbaseline = 148;
int32_t graphbartop(double u, double rowsperunit);
// The selected day's 96 readings as bars against each slot's all-time maximum.
void drawdaygraph();
// The same date in the log's other years as outlines over the day graph, with a legend of
// their years and totals above the graph (views/compareyears.h).
void drawcompareyears();
// 74 days as rows of colour cells; keeps the selected day inside the window (moves scrolltop).
void drawdayimage();
// Every year of the log side by side (views/history.h), with the selected day's date and energy
// and each year's energy from 1 January to the selected date under it.
void drawhistory();
// White lines over the dark hours of the selected day in the image; first and last are the
// first and last slot with a positive reading.
void drawmarkers(int32_t first, int32_t last);
// Date, energy total, household consumption and, in the day graph, time and power of the
// selected quarter hour. Hands back the first and last producing slot of the selected day.
void drawreadouts(int32_t* first, int32_t* last);
// The whole picture: ruler, view, readouts and, in the image view, the markers; the history
// view alone with its own readouts.
void drawpicture();
