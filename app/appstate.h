// The viewer's colour ramp and navigation state.
#pragma once
#include <array>
#include <cstdint>

extern std::array<uint32_t, 256> palette; // 0x00RRGGBB colour ramp
extern int32_t curday;                    // selected day, 0 to daycount - 1
extern int32_t curslot;                   // selected quarter hour, 0 to 95
extern int32_t viewmode;                  // 0 day graph, 1 multi-day image
extern int32_t scrolltop;                 // first day of the multi-day image

constexpr int32_t viewgraph = 0;
constexpr int32_t viewimage = 1;

void computepalette();
