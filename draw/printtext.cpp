/*
 * Formats the text once into a stack buffer, then paints it row by row straight into the frame:
 * for each of the 8 glyph rows it walks the whole string and tests that row's bit in the column
 * bytes. Clipping is done per pixel, so text may begin or end outside the frame on any side.
 */
#include "draw/printtext.h"

#include <cstdarg>
#include <cstdio>

#include "draw/drawtarget.h"
#include "draw/font6x8.h"

void printtext(int32_t x, int32_t y, uint32_t fg, int32_t bg, const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    char text[printtextbuffersize];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) {
        return;
    }
    const bool opaque = bg >= 0;
    const uint32_t background = static_cast<uint32_t>(bg);
    const uint32_t width = static_cast<uint32_t>(framewidth);
    for (int32_t r = 0; r < 8; ++r) {
        const int64_t row = static_cast<int64_t>(y) + r;
        if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(frameheight)) {
            continue;
        }
        uint32_t* pixels = reinterpret_cast<uint32_t*>(framebase + row * framepitch);
        const uint8_t mask = static_cast<uint8_t>(1u << r);
        // The pen is 64-bit so that advancing from an x near the int32_t limit does not overflow.
        int64_t pen = x;
        for (const char* c = text; *c != 0; ++c) {
            const uint8_t code = static_cast<uint8_t>(*c);
            const uint8_t* glyph = &font6x8[code * 6u];
            for (int32_t k = 0; k < 6; ++k) {
                const int64_t column = pen + k;
                // A column left of the frame becomes a huge unsigned value, so -1 and width fail
                // the same test.
                if (static_cast<uint32_t>(column) >= width) {
                    continue;
                }
                if (glyph[k] & mask) {
                    pixels[column] = fg;
                } else if (opaque) {
                    pixels[column] = background;
                }
            }
            pen += 6;
            // The tab's own glyph cell is already drawn, so a tab takes 6 + 12 = 18 columns.
            if (code == 9) {
                if (opaque) {
                    for (int32_t k = 0; k < 12; ++k) {
                        const int64_t column = pen + k;
                        if (static_cast<uint32_t>(column) < width) {
                            pixels[column] = background;
                        }
                    }
                }
                pen += 12;
            }
        }
    }
}
