#pragma once
#include <array>
#include <cstdint>
// 256 glyphs of 6 column bytes; bit r of byte k is the pixel in row r (0 = top) of column k.
extern const std::array<uint8_t, 1536> font6x8;
