// The player's words for a sound it will not play.
#pragma once
#include "sound/sound.h"

#include <array>
#include <cstdint>

// One line (no newline) saying which rule the file broke, from the reader's report; for
// WAVE_CANNOTOPEN and WAVE_READFAILED, errno tells the cause.
void describerefusal(const wavereport& report, std::array<char, 256>& text);
// The same for a sound whose step at freq is 0: it would never advance.
void describestill(const wavereport& report, float freq, std::array<char, 256>& text);
