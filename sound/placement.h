// Where a placed voice is heard: the gain each ear moves to and each ear's delay, from the
// voice's position, volume and step and the listener. Internal to the mixer and the voices.
#pragma once
#include "sound/mixer.h"

#include <cstdint>

struct earplacement {
    int32_t targetl, targetr; // gains, 16 fraction bits
    int32_t delayl, delayr;   // position units
};

earplacement placevoice(const voice& v);

// Truncates toward zero; values beyond the 32-bit range give its ends, NaN gives 0.
int32_t truncfloat(float value);
