// The drawing target: the 32-bit frame that fillrect and printtext write into and clip
// against. The video layer sets it when it locks the frame; tests, benchmarks and tools point
// it at a buffer of their own. Pixel (x, y) is the word at framebase + y * framepitch + 4 * x.
#pragma once
#include <cstdint>

extern uint8_t* framebase;  // first pixel of row 0
extern int32_t framepitch;  // bytes from one row to the next
extern int32_t framewidth;  // pixels per row
extern int32_t frameheight; // rows

// Makes the frame at base the target. A null base or a width or height below 1 leaves an
// empty target (0 x 0) that no drawing touches.
void setdrawtarget(void* base, int32_t pitch, int32_t width, int32_t height);
