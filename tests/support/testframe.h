// A 32-bit frame in memory for drawing tests: rows padded beyond the width and a guard row
// below, all filled with a sentinel, so that a write outside the frame shows up.
#pragma once
#include <cstdint>
#include <vector>

#include "draw/drawtarget.h"

constexpr uint32_t sentinel = 0xdeadbeef;

struct testframe {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitchwords = 0;
    std::vector<uint32_t> pixels;
};

// Makes the frame the drawing target.
inline void drawinto(testframe& f) {
    setdrawtarget(f.pixels.data(), f.pitchwords * 4, f.width, f.height);
}

// Makes the frame the drawing target; every pixel and the padding hold the sentinel (or fill).
inline void locktestframe(testframe& f, int32_t width, int32_t height, uint32_t fill = sentinel) {
    f.width = width;
    f.height = height;
    f.pitchwords = width + 5;
    f.pixels.assign(static_cast<size_t>(f.pitchwords) * (height + 1), sentinel);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            f.pixels[static_cast<size_t>(y) * f.pitchwords + x] = fill;
        }
    }
    drawinto(f);
}

inline uint32_t pixelat(const testframe& f, int32_t x, int32_t y) {
    return f.pixels[static_cast<size_t>(y) * f.pitchwords + x];
}

// True when the padding columns and the guard row still hold the sentinel.
inline bool paddingintact(const testframe& f) {
    for (int32_t y = 0; y <= f.height; ++y) {
        for (int32_t x = y < f.height ? f.width : 0; x < f.pitchwords; ++x) {
            if (f.pixels[static_cast<size_t>(y) * f.pitchwords + x] != sentinel) {
                return false;
            }
        }
    }
    return true;
}
