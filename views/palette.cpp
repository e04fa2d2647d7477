#include <cmath>

#include "views/palette.h"

std::array<uint32_t, 256> palette{};

// Three Gaussian bells for red, green and blue over the visible wavelengths, plus a bell below
// the range that lifts red and lowers blue at the violet end.
void computepalette() {
    const double k = -7.142857142857143e-05;
    for (int32_t i = 0; i < 256; ++i) {
        const double lambda = 400.0 + 1.176471 * i;
        const double a =
            static_cast<float>(std::exp(-0.0002 * (lambda - 380.0) * (lambda - 380.0)));
        const double r = std::exp((lambda - 623.0) * (lambda - 623.0) * k);
        const double g = std::exp((lambda - 546.0) * (lambda - 546.0) * k);
        const double b = std::exp((lambda - 438.0) * (lambda - 438.0) * k);
        const uint32_t red = static_cast<uint32_t>(255.0 * r + 64.0 * a);
        const uint32_t green = static_cast<uint32_t>(255.0 * g);
        const uint32_t blue = static_cast<uint32_t>(255.0 * b - 48.0 * a);
        palette[i] = red * 65536 + green * 256 + blue;
    }
}
