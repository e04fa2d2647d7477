// The volume steps and the interpolation tables.
#include "sound/soundtables.h"

#include <cmath>
#include <numbers>

namespace {

// Builds the attenuation steps during static initialization and the two filter tables when
// initinterptables is called. Both filter tables hold zeros until that call, so it must come
// before they are used for mixing.
std::array<int16_t, 101> makevolumetable() {
    std::array<int16_t, 101> table{};
    table[0] = -10000;
    for (int32_t step = 1; step <= 100; ++step) {
        // Step 50 gives 1000 x log10(0.5) = -301.03, stored as -301; step 0 is set apart because
        // its logarithm is not finite.
        table[static_cast<size_t>(step)] =
            static_cast<int16_t>(std::lround(1000.0 * std::log10(step / 100.0)));
    }
    return table;
}

// sin(pi u) / (pi u), 1 at 0.
double sinc(double u) {
    if (u == 0.0) {
        return 1.0;
    }
    return std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
}

} // namespace

const std::array<int16_t, 101> volumetable = makevolumetable();
interptable cubictable{};
interptable lowpasstable{};

void initinterptables() {
    constexpr double gain = 32757.0;
    double x = 1.0;
    for (int32_t row = 0; row < INTERP_ROWS; ++row) {
        // Cubic Lagrange basis on the nodes 0..3, evaluated at x = 1 + row / 32.
        for (int32_t tap = 0; tap < INTERP_TAPS; ++tap) {
            double denominator = 1.0;
            for (int32_t node = 0; node < INTERP_TAPS; ++node) {
                if (node != tap) {
                    denominator *= tap - node;
                }
            }
            double value = gain / denominator;
            for (int32_t node = 0; node < INTERP_TAPS; ++node) {
                if (node != tap) {
                    value *= x - node;
                }
            }
            // Row 0 leaves only tap 1, as x - 1 is zero in the other products. Row 16 (x = 1.5)
            // gives -2047, 18425, 18425, -2047.
            cubictable[static_cast<size_t>(row * INTERP_TAPS + tap)] =
                static_cast<int16_t>(std::trunc(value));
        }
        // A sinc stretched by 4 under a Hann window reaching zero 2 samples out.
        std::array<double, INTERP_TAPS> weight{};
        double sum = 0.0;
        for (int32_t tap = 0; tap < INTERP_TAPS; ++tap) {
            const double distance = x - tap;
            weight[static_cast<size_t>(tap)] =
                sinc(distance / 4.0) * (1.0 + std::cos(std::numbers::pi * distance / 2.0)) / 2.0;
            sum += weight[static_cast<size_t>(tap)];
        }
        // The windowed weights do not add up to 1; dividing by their sum gives each row the same
        // gain, so loudness does not vary with the phase.
        const double factor = gain / sum;
        for (int32_t tap = 0; tap < INTERP_TAPS; ++tap) {
            lowpasstable[static_cast<size_t>(row * INTERP_TAPS + tap)] =
                static_cast<int16_t>(std::trunc(factor * weight[static_cast<size_t>(tap)]));
        }
        // 1 / 32 is exact in binary, so the repeated sum gathers no rounding error.
        x += 0.03125;
    }
}
