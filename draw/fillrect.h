#pragma once
#include <cstdint>

// Fills the rectangle with corners (x0, y0) and (x1, y1), both included, in the locked 32-bit
// frame. Pixels outside the frame are skipped one by one.
void fillrect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
