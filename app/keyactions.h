#pragma once
#include <cstdint>

// Moves the selection or switches the view for one key code (platform/input/keycodes.h):
// Up, Down, Page Up, Page Down, Left, Right, Enter and keypad Enter; Y opens and closes the
// history view; [ and ] move a year in it and in the day graph (household/calendar.h); C in
// the day graph turns the other years' outlines on and off. Other codes change nothing;
// Escape is the frame hook's, not an action.
void applykeyaction(int32_t code);
