#include "draw/fillrect.h"

#include "draw/drawtarget.h"

void fillrect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    // Taking a coordinate as unsigned makes every negative one fall outside the frame.
    // 64-bit counters keep a range that ends at INT32_MAX from overflowing.
    for (int64_t y = y0; y <= y1; ++y) {
        if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(frameheight)) {
            continue;
        }
        uint32_t* row = reinterpret_cast<uint32_t*>(framebase + y * framepitch);
        for (int64_t x = x0; x <= x1; ++x) {
            if (static_cast<uint32_t>(x) < static_cast<uint32_t>(framewidth)) {
                row[x] = colour;
            }
        }
    }
}
