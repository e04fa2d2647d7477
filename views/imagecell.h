// The colour of one quarter hour's cell in the views drawn on the image's colour ramp: the ramp
// entry of its reading, or, with show-missing, a grey that is on no entry of the ramp for a
// quarter whose field was "?".
#pragma once
#include <cstdint>

constexpr uint32_t missinggrey = 0x808080;
// The entry cellcolour gives a missing quarter; below every entry a reading can take.
constexpr int32_t missingentry = INT32_MIN;

// Ramp entry of a reading: 255 at the overall maximum, factor lower per unit below it
// (imagefactor, household/scales.h); 0 for no reading. May come out negative far below the
// maximum: the image leaves a cell of entry -1 to the next cell drawn.
int32_t cellentry(double v, double factor);

// 1 when the quarter is drawn as missing: show-missing is on and its field was "?".
int32_t cellmissing(int32_t day, int32_t slot);

// The cell's colour: missinggrey for a missing quarter (*entry missingentry), else the ramp's
// colour of cellentry (*entry, clamped to 0..255 for the colour).
uint32_t cellcolour(int32_t day, int32_t slot, double factor, int32_t* entry);
