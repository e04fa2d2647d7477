// The colour ramp of the multi-day image, the ruler and the readouts.
#pragma once
#include <array>
#include <cstdint>

extern std::array<uint32_t, 256> palette; // 0x00RRGGBB colour ramp

void computepalette();
