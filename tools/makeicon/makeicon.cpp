// quorvex-makeicon: draws the viewer's 64 x 64 icon at build time, a day of production as bars
// under a sun, each bar in the colour the multi-day image gives a reading of its height.
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/common/pngwrite.h"
#include "views/palette.h"

namespace {

constexpr int32_t size = 64;
constexpr int32_t bars = 14;
constexpr int32_t barwidth = 4;
constexpr int32_t left = (size - bars * barwidth) / 2;
constexpr int32_t ground = 58; // the bars stand on this row
constexpr int32_t tallest = 40;
constexpr int32_t sunx = 48;
constexpr int32_t suny = 13;
constexpr int32_t sunradius = 8;

void fill(std::vector<uint32_t>& pixels, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
          uint32_t colour) {
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            pixels[static_cast<size_t>(y) * size + x] = colour;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvex-makeicon OUT.png\n");
        return 2;
    }
    computepalette();
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, 0);
    for (int32_t y = suny - sunradius; y <= suny + sunradius; ++y) {
        for (int32_t x = sunx - sunradius; x <= sunx + sunradius; ++x) {
            const int32_t dx = x - sunx;
            const int32_t dy = y - suny;
            if (dx * dx + dy * dy <= sunradius * sunradius) {
                pixels[static_cast<size_t>(y) * size + x] = palette[255];
            }
        }
    }
    // A clear day's bell: low at dawn and dusk, highest at noon; each bar gets the ramp entry
    // of its height, as a cell of the multi-day image does.
    for (int32_t b = 0; b < bars; ++b) {
        const double t = (b + 0.5) / bars - 0.5;
        const double share = std::exp(-t * t * 14.0);
        const int32_t height = static_cast<int32_t>(tallest * share + 0.5);
        const int32_t x = left + b * barwidth;
        fill(pixels, x, ground - height, x + barwidth - 1, ground,
             palette[static_cast<size_t>(255.0 * share)]);
    }
    fill(pixels, left, ground + 1, size - left, ground + 3, palette[192]);
    return writepng(argv[1], pixels.data(), size, size, size) == 0 ? 0 : 1;
}
