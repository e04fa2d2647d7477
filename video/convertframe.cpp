// Pixel format conversion of the application's frame (8-bit palette indices or 32-bit
// 0x00RRGGBB words) into the display's format: the entry point and the portable path.
#include <cstddef>
#include <cstring>

#include "video/bytestore.h"
#include "video/video.h"
#include "video/videointernal.h"

namespace {

// The table's entries are already in the display's format, so each pixel is one look-up and a
// store of its width. A type outside these four writes nothing.
void rowfrompalette(const uint8_t* source, int32_t width, uint8_t* destination, int32_t desttype) {
    const uint32_t* lut = palettelut.data();
    if (desttype == 15 || desttype == 16) {
        for (int32_t x = 0; x < width; ++x) {
            store16(destination + 2 * x, lut[source[x]]);
        }
    } else if (desttype == 24) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = lut[source[x]];
            // Lowest byte first: 0x00112233 is stored as 33, 22, 11.
            destination[3 * x] = static_cast<uint8_t>(v);
            destination[3 * x + 1] = static_cast<uint8_t>(v >> 8);
            destination[3 * x + 2] = static_cast<uint8_t>(v >> 16);
        }
    } else if (desttype == 32) {
        for (int32_t x = 0; x < width; ++x) {
            store32(destination + 4 * x, lut[source[x]]);
        }
    }
}

void rowto15(const uint8_t* source, int32_t width, uint8_t* destination) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = load32(source + 4 * x);
        // Keeps the top five bits of each colour: 0x00FF8040 becomes 0x7C00 | 0x0200 | 0x0008 =
        // 0x7E08.
        store16(destination + 2 * x, (p >> 9 & 0x7C00u) | (p >> 6 & 0x03E0u) | (p >> 3 & 0x001Fu));
    }
}

void rowto16(const uint8_t* source, int32_t width, uint8_t* destination) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = load32(source + 4 * x);
        // Green keeps six bits here, so the same 0x00FF8040 becomes 0xF800 | 0x0400 | 0x0008 =
        // 0xFC08.
        store16(destination + 2 * x, (p >> 8 & 0xF800u) | (p >> 5 & 0x07E0u) | (p >> 3 & 0x001Fu));
    }
}

// Converts whole groups of four pixels; a remainder of one to three is left unwritten, and
// convertframe has already rounded the width down to match.
void rowto24(const uint8_t* source, int32_t width, uint8_t* destination) {
    const int32_t groups = width & ~3;
    int32_t x = 0;
    // Eight pixels make three 64-bit words.
    for (; x + 8 <= groups; x += 8) {
        uint64_t p[8];
        for (int32_t i = 0; i < 8; ++i) {
            // The unused top byte must be cleared, or it would be ORed into the next pixel's blue.
            p[i] = load32(source + 4 * (x + i)) & 0x00FFFFFFu;
        }
        uint8_t* d = destination + 3 * x;
        // Two pixels fill 48 bits, and the shift by 48 keeps only the low 16 bits of p[2]. Its
        // last byte opens the next word, and p[5] is split the same way.
        store64(d, p[0] | p[1] << 24 | p[2] << 48);
        store64(d + 8, p[2] >> 16 | p[3] << 8 | p[4] << 32 | p[5] << 56);
        store64(d + 16, p[5] >> 8 | p[6] << 16 | p[7] << 40);
    }
    // Runs at most once, for the four pixels left when the width is, say, 12.
    for (; x < groups; x += 4) {
        const uint32_t p0 = load32(source + 4 * x) & 0x00FFFFFFu;
        const uint32_t p1 = load32(source + 4 * x + 4) & 0x00FFFFFFu;
        const uint32_t p2 = load32(source + 4 * x + 8) & 0x00FFFFFFu;
        const uint32_t p3 = load32(source + 4 * x + 12) & 0x00FFFFFFu;
        uint8_t* d = destination + 3 * x;
        store32(d, p0 | p1 << 24);
        store32(d + 4, p1 >> 8 | p2 << 16);
        store32(d + 8, p2 >> 16 | p3 << 8);
    }
}

// Neighbouring pixels take turns, one holding red and blue, the next green, each as an index into
// its own part of the palette. forma is 1 when the even columns hold red and blue. offsets packs
// one amount per colour, subtracted before rounding down.
void rowdithered(const uint8_t* source, int32_t width, uint8_t* destination, uint32_t offsets,
                 int32_t forma) {
    const uint32_t ob = offsets & 0xFFu;
    const uint32_t og = offsets >> 8 & 0xFFu;
    const uint32_t orr = offsets >> 16 & 0xFFu;
    const uint32_t nb = static_cast<uint32_t>(palettelayout.bluelevels);
    const uint32_t rb = static_cast<uint32_t>(palettelayout.rbbase);
    const uint32_t gb = static_cast<uint32_t>(palettelayout.greenbase);
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = load32(source + 4 * x);
        const uint32_t b = p & 0xFFu;
        const uint32_t g = p >> 8 & 0xFFu;
        const uint32_t r = p >> 16 & 0xFFu;
        const int32_t even = (x & 1) == 0;
        if (even == forma) {
            // The values are unsigned, so without the comparison a dark colour would wrap round to
            // a huge one.
            const uint32_t bd = b > ob ? b - ob : 0;
            const uint32_t rd = r > orr ? r - orr : 0;
            // Red gives 16 steps within each blue level. With red 192 and blue 96 after the
            // offsets and 6 blue levels: 12 + 16 * (576 >> 8) = 12 + 32 = 44 above rb.
            destination[x] = static_cast<uint8_t>(rb + (rd >> 4) + 16 * ((bd * nb) >> 8));
        } else {
            const uint32_t gd = g > og ? g - og : 0;
            destination[x] = static_cast<uint8_t>(gb + (gd >> 3));
        }
    }
}

void convertdithered(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                     uint8_t* destination, int32_t destpitch) {
    // The pattern flips on every row, making a checkerboard. As convertframe flips ditherphase per
    // frame, a pixel changes between red-blue and green from one frame to the next while the
    // height stays the same.
    int32_t forma = (ditherphase + rows) & 1;
    uint32_t s = ditherstate;
    for (int32_t y = 0; y < rows; ++y) {
        s = videostepdither(s);
        rowdithered(source + static_cast<ptrdiff_t>(y) * sourcepitch, width,
                    destination + static_cast<ptrdiff_t>(y) * destpitch, s, forma);
        forma ^= 1;
    }
    // One step more than there are rows, carried over to the next frame.
    ditherstate = videostepdither(s);
}

} // namespace

// videocalibrateconvert sets this to the kind it is timing, then to its choice. Non-temporal must
// win by more than an eighth: against 800 ordinary ticks, 700 is not enough but 699 is.
size_t convertstreambytes = CONVERT_ORDINARY;

void videoconvertportable(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                          uint8_t* destination, int32_t desttype, int32_t destpitch,
                          int32_t sourcebits) {
    if (sourcebits == 32 && desttype == 8) {
        // Handled as a whole frame because the dither state runs on from row to row.
        convertdithered(source, sourcepitch, width, rows, destination, destpitch);
        return;
    }
    for (int32_t y = 0; y < rows; ++y) {
        // Widened before multiplying, so that a large row offset does not overflow 32 bits.
        const uint8_t* from = source + static_cast<ptrdiff_t>(y) * sourcepitch;
        uint8_t* to = destination + static_cast<ptrdiff_t>(y) * destpitch;
        if (sourcebits == 8) {
            rowfrompalette(from, width, to, desttype);
        } else if (desttype == 15) {
            rowto15(from, width, to);
        } else if (desttype == 16) {
            rowto16(from, width, to);
        } else if (desttype == 24) {
            rowto24(from, width, to);
        } else {
            // Any type not matched above is copied as 32-bit words, so the caller must have
            // refused the rest. Only the pixels are copied, not the padding up to the pitch.
            std::memcpy(to, from, 4 * static_cast<size_t>(width));
        }
    }
}

void convertframe(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                  uint8_t* destination, int32_t desttype, int32_t destpitch) {
    if (width <= 0 || rows <= 0) {
        return;
    }
    const int32_t sourcebits = dispbits;
    if (sourcebits == 8) {
        if (desttype != 15 && desttype != 16 && desttype != 24 && desttype != 32) {
            return;
        }
    } else if (sourcebits == 32) {
        if (desttype == 24) {
            // Columns beyond the rounded width stay as they were: 646 pixels become 644 here and
            // 640 for the 8-bit display.
            width &= ~3;
        } else if (desttype == 8) {
            width &= ~7;
        } else if (desttype != 15 && desttype != 16 && desttype != 32) {
            return;
        }
        // A frame narrower than one group rounds to nothing; leaving here keeps ditherphase from
        // flipping for it.
        if (width == 0) {
            return;
        }
        if (desttype == 8) {
            ditherphase ^= 1;
        }
    } else {
        return;
    }
    // The same two conditions guard videocalibrateconvert, so it measures only where this branch
    // is taken.
    if ((cpufeatures & CPU_MMXEXT) != 0 && videohavesse2() != 0) {
        videoconvertsse2(source, sourcepitch, width, rows, destination, desttype, destpitch,
                         sourcebits);
    } else {
        videoconvertportable(source, sourcepitch, width, rows, destination, desttype, destpitch,
                             sourcebits);
    }
}
