// The locked frame: where the drawing routines write while the video layer holds the frame.
#pragma once
#include <cstdint>

extern uint8_t* framebase;  // first pixel of row 0
extern int32_t framepitch;  // bytes from one row to the next
extern int32_t framewidth;  // pixels per row
extern int32_t frameheight; // rows
