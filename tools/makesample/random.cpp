#include "tools/makesample/makesample.h"

#include <cmath>

namespace {

// splitmix64: the sample must come out the same on every run and every machine.
uint64_t randomstate;

uint64_t nextrandom() {
    randomstate += 0x9e3779b97f4a7c15ULL;
    uint64_t z = randomstate;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

void seedrandom(uint64_t seed) {
    randomstate = seed;
}

// Uniform in [0, 1) with 53 random bits.
double randomunit() {
    return static_cast<double>(nextrandom() >> 11) * 0x1.0p-53;
}

// Standard normal by Box-Muller; the second value of each pair is thrown away.
double randomnormal() {
    double u = 1.0 - randomunit();
    double v = randomunit();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}
