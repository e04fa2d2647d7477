#pragma once
#include <array>

// One glyph as drawn in the source: its code and 8 rows of 6 pixels, top row first,
// '#' for foreground and '.' for background.
struct glyphart {
    int code;
    std::array<const char*, 8> rows;
};
