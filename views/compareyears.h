// The same date in the log's other years over the day graph (key C): each year's 96 quarters
// as a one-pixel outline on the graph's scale, in a colour of its own, and a legend of each
// year and its total that day in two text rows above the graph, oldest first.
#pragma once
#include <array>
#include <cstdint>

// Clearly apart from each other, from the black background, the graph's blue grid and
// envelope, its light green-to-yellow bars (over which most of an outline runs) and the orange
// text: white, red, magenta, grey, pink, cyan. A year keeps its colour as the selection
// moves: its place among the log's years (household/calendar.h), modulo the table.
constexpr std::array<uint32_t, 6> compareyearcolours = {0xffffff, 0xff2828, 0xff00ff,
                                                        0x969696, 0xff8cbe, 0x00e6ff};

// The years shown around the selected one, by their places among the log's years from first
// to last: as many consecutive years as there are colours, the selected year among them and
// as central as the first and last allow, so that no two years shown share a colour.
void compareyearspan(int32_t selected, int32_t first, int32_t last, int32_t* from, int32_t* to);

// Where the legend entry of the n-th year shown (selected year left out) stands: four
// entries of 13 characters to a row, rows at y = 0 and 8.
constexpr int32_t compareentrywidth = 80;
constexpr int32_t compareentriesperrow = 4;
