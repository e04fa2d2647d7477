// The input layer writes the held modifiers (shiftstate, base/shiftstate.h): the window
// procedure reports each modifier key through these, and taking over the keyboard clears them.
#pragma once
#include <cstdint>

#include "base/shiftstate.h"

void pressmodifier(uint32_t bit);
void releasemodifier(uint32_t bit);
void clearmodifiers();
