#include "draw/fillrect.h"

#include <algorithm>
#include <cstring>

#include "draw/drawtarget.h"

namespace {

// Four pixels at a time (a vector the compiler maps onto the machine's own 16-byte registers),
// then the rest one by one.
void fillrow(uint32_t* row, int64_t count, uint32_t colour) {
    using fourpixels = uint32_t __attribute__((vector_size(16)));
    const fourpixels four = {colour, colour, colour, colour};
    int64_t at = 0;
    for (; at + 4 <= count; at += 4) {
        std::memcpy(row + at, &four, 16);
    }
    for (; at < count; ++at) {
        row[at] = colour;
    }
}

} // namespace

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
        fillrow(row + left, right - left + 1, colour);
    }
}
