// Tables of the sound device: the master volume steps and the two 4-tap interpolation tables
// the mixer resamples with (32 phases, row after row).
#pragma once
#include <array>
#include <cstdint>

constexpr int32_t INTERP_ROWS = 32;
constexpr int32_t INTERP_TAPS = 4;
using interptable = std::array<int16_t, INTERP_ROWS * INTERP_TAPS>;

// Attenuation of each master volume step in hundredths of a decibel: -10000, then
// 1000 log10(step / 100) rounded.
extern const std::array<int16_t, 101> volumetable;
// Cubic Lagrange and windowed-sinc low-pass coefficients; a row places the interpolated point
// row / 32 of the way from the second sample to the third. Gain 32757.
extern interptable cubictable;
extern interptable lowpasstable;

void initinterptables();
