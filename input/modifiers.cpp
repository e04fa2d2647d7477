/*
 * Sets and clears bits in shiftstate; bit is a mask, not an index.
 */
#include "input/modifiers.h"

void pressmodifier(uint32_t bit) {
    shiftstate |= bit;
}

void releasemodifier(uint32_t bit) {
    shiftstate &= ~bit;
}

void clearmodifiers() {
    shiftstate = 0;
}
