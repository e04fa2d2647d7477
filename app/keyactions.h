#pragma once
#include <cstdint>

// Moves the selection or switches the view for one key code (platform/input/keycodes.h):
// Up, Down, Page Up, Page Down, Left, Right, Enter and keypad Enter; [ and ] a year back and
// on to the same date (household/calendar.h); C in the day graph the other years' outlines.
// Other codes change nothing; Escape is the frame hook's, not an action.
void applykeyaction(int32_t code);
