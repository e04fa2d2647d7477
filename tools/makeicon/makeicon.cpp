// quorvex-makeicon: draws the viewer's icon at build time, at one of the sizes a desktop's icon
// theme asks for: a day of production as bars under a sun, each bar in the colour the
// multi-day image gives a reading of its height. Each size has its own layout in whole pixels,
// so that the small icons stay sharp instead of being a blurred copy of a large one.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/common/pngwrite.h"
#include "views/palette.h"

namespace {

struct iconlayout {
    int32_t size;
    int32_t bars;
    int32_t pitch;   // from one bar's left edge to the next one's
    int32_t gap;     // empty columns between two bars
    int32_t ground;  // the bars stand on this row
    int32_t tallest; // the noon bar's height
    int32_t sunx;    // the sun's centre and radius
    int32_t suny;
    int32_t sunradius;
    int32_t linetop; // the ground line's first row and thickness
    int32_t linerows;
};

// 64 is the original icon, pixel for pixel. Below 32 the bars are fewer and the ground line
// one row, so that every bar keeps at least two columns and a gap.
constexpr std::array<iconlayout, 7> layouts = {{
    {16, 5, 3, 1, 13, 9, 12, 3, 2, 14, 1},
    {24, 7, 3, 1, 20, 13, 18, 4, 3, 22, 1},
    {32, 7, 4, 1, 28, 19, 24, 6, 4, 29, 2},
    {48, 10, 4, 1, 43, 29, 36, 10, 6, 44, 2},
    {64, 14, 4, 1, 58, 40, 48, 13, 8, 59, 2},
    {128, 14, 8, 2, 116, 80, 96, 26, 16, 118, 4},
    {256, 14, 16, 4, 232, 160, 192, 52, 32, 236, 8},
}};

void fill(std::vector<uint32_t>& pixels, int32_t size, int32_t x0, int32_t y0, int32_t x1,
          int32_t y1, uint32_t colour) {
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            pixels[static_cast<size_t>(y) * size + x] = colour;
        }
    }
}

void draw(const iconlayout& l, std::vector<uint32_t>& pixels) {
    const int32_t size = l.size;
    for (int32_t y = l.suny - l.sunradius; y <= l.suny + l.sunradius; ++y) {
        for (int32_t x = l.sunx - l.sunradius; x <= l.sunx + l.sunradius; ++x) {
            const int32_t dx = x - l.sunx;
            const int32_t dy = y - l.suny;
            if (dx * dx + dy * dy <= l.sunradius * l.sunradius) {
                pixels[static_cast<size_t>(y) * size + x] = palette[255];
            }
        }
    }
    // A clear day's bell: low at dawn and dusk, highest at noon; each bar gets the ramp entry
    // of its height, as a cell of the multi-day image does. Every bar is at least a row high.
    const int32_t left = (size - l.bars * l.pitch + l.gap) / 2;
    for (int32_t b = 0; b < l.bars; ++b) {
        const double t = (b + 0.5) / l.bars - 0.5;
        const double share = std::exp(-t * t * 14.0);
        int32_t height = static_cast<int32_t>(l.tallest * share + 0.5);
        if (height < 1) {
            height = 1;
        }
        const int32_t x = left + b * l.pitch;
        fill(pixels, size, x, l.ground - height, x + l.pitch - l.gap, l.ground,
             palette[static_cast<size_t>(255.0 * share)]);
    }
    fill(pixels, size, left, l.linetop, size - left, l.linetop + l.linerows, palette[192]);
}

} // namespace

int main(int argc, char** argv) {
    const iconlayout* layout = nullptr;
    if (argc == 3) {
        const int32_t size = static_cast<int32_t>(std::strtol(argv[1], nullptr, 10));
        for (const iconlayout& l : layouts) {
            if (l.size == size) {
                layout = &l;
            }
        }
    }
    if (layout == nullptr) {
        std::fprintf(stderr, "usage: quorvex-makeicon 16|24|32|48|64|128|256 OUT.png\n");
        return 2;
    }
    computepalette();
    std::vector<uint32_t> pixels(static_cast<size_t>(layout->size) * layout->size, 0);
    draw(*layout, pixels);
    return writepng(argv[2], pixels.data(), layout->size, layout->size, layout->size) == 0 ? 0 : 1;
}
