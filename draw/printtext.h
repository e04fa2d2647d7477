#pragma once
#include <cstdint>

// Formats like printf and draws the text with the 6x8 font, top-left corner at (x, y), in the
// locked 32-bit frame. A negative bg draws transparently (foreground pixels only); otherwise
// every pixel of every character cell is written. A tab advances a further 12 columns. A null
// format draws nothing; a text longer than 279 characters is cut.
void printtext(int32_t x, int32_t y, uint32_t fg, int32_t bg, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

constexpr int printtextbuffersize = 280;
