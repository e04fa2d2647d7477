#include "draw/fillrect.h"

#include <algorithm>

#include "draw/drawtarget.h"

void fillrect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    // Only the part inside the frame is drawn: clipped once, so that each row is one plain
    // fill. 64-bit bounds keep a range that ends at INT32_MAX from overflowing.
    const int64_t left = std::max<int64_t>(x0, 0);
    const int64_t right = std::min<int64_t>(x1, int64_t{framewidth} - 1);
    const int64_t top = std::max<int64_t>(y0, 0);
    const int64_t bottom = std::min<int64_t>(y1, int64_t{frameheight} - 1);
    if (left > right) {
        return;
    }
    for (int64_t y = top; y <= bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(framebase + y * framepitch);
        std::fill(row + left, row + right + 1, colour);
    }
}
