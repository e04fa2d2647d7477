/*
 * Defines the modifier word, which starts with no key held.
 */
#include "base/shiftstate.h"

uint32_t shiftstate = 0;
