// Whether the keyboard and mouse devices are taken over while the window is active.
#pragma once
#include <cstdint>

extern int32_t keyboardacquire;
extern int32_t mouseacquire;

// Changes both flags and, while the window is active, acquires or lets go of each existing
// device whose flag changed (acquiring clears mousebuttons or shiftstate). Otherwise only the
// flags change; the devices follow them at their set-up or the next acquisition refresh.
void setacquire(int32_t mouse, int32_t keyboard);
