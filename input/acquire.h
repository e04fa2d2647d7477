// Whether the keyboard and mouse devices are taken over while the window is active.
#pragma once
#include <cstdint>

extern int32_t keyboardacquire;
extern int32_t mouseacquire;

// Changes both flags. No input device exists yet in this build, so only the flags change; the
// devices follow them once they are created.
void setacquire(int32_t mouse, int32_t keyboard);
