// Pixel formats: the standard ones by depth, checks, and conversion of a pixel to 0x00RRGGBB.
#include <bit>

#include "platform/display/display.h"
#include "platform/display/internal/ddstate.h"

// Builds the standard pixel formats, checks and compares arbitrary ones, and derives from them the
// bytes per pixel, the depth, the row pitch and the colour of a pixel. Apart from the function
// that fills in a standard format, everything works from a format passed by reference and changes
// nothing. Depth 15 exists only in the masks, as such formats carry a bit count of 16, so code
// that must tell 5-5-5 from 5-6-5 has to use the depth and not the bit count. Pixel conversion
// expects an RGB format; a palettised one has no masks and would come out black.
int32_t ddstandardformat(int32_t depth, ddpixelformat* format) {
    if (!format) {
        return DDERR_INVALIDPARAMS;
    }
    ddpixelformat result{};
    result.size = DDPIXELFORMAT_SIZE;
    switch (depth) {
    case 8:
        result.flags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
        result.bitcount = 8;
        break;
    case 15:
        result = ddpixelformat{DDPIXELFORMAT_SIZE, DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0, 0};
        break;
    case 16:
        result = ddpixelformat{DDPIXELFORMAT_SIZE, DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0, 0};
        break;
    case 24:
    case 32:
        result = ddpixelformat{DDPIXELFORMAT_SIZE,
                               DDPF_RGB,
                               static_cast<uint32_t>(depth),
                               0xFF0000,
                               0x00FF00,
                               0x0000FF,
                               0,
                               0};
        break;
    default:
        return DDERR_INVALIDPARAMS;
    }
    *format = result;
    return DD_OK;
}

int32_t ddvalidformat(const ddpixelformat& format) {
    // Tested before DDPF_RGB because the standard 8-bit format carries both flags and has no masks
    // to check.
    if (format.flags & DDPF_PALETTEINDEXED8) {
        return format.bitcount == 8 ? 1 : 0;
    }
    if (!(format.flags & DDPF_RGB)) {
        return 0;
    }
    if (format.bitcount != 16 && format.bitcount != 24 && format.bitcount != 32) {
        return 0;
    }
    const uint32_t masks[4] = {format.redmask, format.greenmask, format.bluemask, format.alphamask};
    // Worked out in 64 bits, since shifting a 32-bit one by a bit count of 32 is undefined.
    const uint64_t room = (uint64_t{1} << format.bitcount) - 1;
    uint32_t seen = 0;
    for (int32_t i = 0; i < 4; ++i) {
        // Refuses a mask that shares a bit with an earlier one or reaches beyond the pixel. Alpha
        // may be zero; the three colours may not.
        if ((masks[i] & seen) || masks[i] > room) {
            return 0;
        }
        seen |= masks[i];
    }
    return (format.redmask && format.greenmask && format.bluemask) ? 1 : 0;
}

int32_t ddformatbytes(const ddpixelformat& format) {
    return static_cast<int32_t>((format.bitcount + 7) / 8);
}

int32_t ddformatdepth(const ddpixelformat& format) {
    if (format.flags & DDPF_PALETTEINDEXED8) {
        return 8;
    }
    // 5-5-5 masks have 15 bits set and 5-6-5 masks 16. Alpha is left out of the count, so a
    // 1-5-5-5 format is also depth 15.
    if (format.bitcount == 16 &&
        std::popcount(format.redmask | format.greenmask | format.bluemask) == 15) {
        return 15;
    }
    return static_cast<int32_t>(format.bitcount);
}

// Only the two kind flags are compared; the size field and other flags make no difference.
int32_t ddsameformat(const ddpixelformat& a, const ddpixelformat& b) {
    const uint32_t kinds = DDPF_PALETTEINDEXED8 | DDPF_RGB;
    return ((a.flags & kinds) == (b.flags & kinds) && a.bitcount == b.bitcount &&
            a.redmask == b.redmask && a.greenmask == b.greenmask && a.bluemask == b.bluemask &&
            a.alphamask == b.alphamask)
               ? 1
               : 0;
}

// Rows are padded to 16 bytes and carry 16 more, so callers must honour the pitch.
int32_t ddpitchfor(int32_t width, int32_t bytes) {
    // Five pixels of 3 bytes take 15 bytes, rounded up to 16, giving a pitch of 32.
    return ((width * bytes + 15) & ~15) + 16;
}

// Channels narrower than 8 bits are widened by repeating their bits (5-bit 31 -> 255,
// 16 -> 132), so full scale stays full scale; wider ones keep their top 8 bits.
namespace {

uint32_t widen(uint32_t value, uint32_t mask) {
    if (!mask) {
        return 0;
    }
    const int32_t shift = std::countr_zero(mask);
    // The span from the lowest to the highest set bit, which is the channel's width as long as the
    // mask has no gaps.
    const int32_t bits = 32 - std::countl_zero(mask) - shift;
    uint32_t channel = (value & mask) >> shift;
    if (bits >= 8) {
        return channel >> (bits - 8);
    }
    uint32_t result = channel << (8 - bits);
    // Each pass doubles the number of filled bits. A 3-bit 5 starts as 160, becomes 180 after step
    // 3 and 182 after step 6.
    for (int32_t step = bits; step < 8; step *= 2) {
        result |= result >> step;
    }
    return result & 0xFF;
}

} // namespace

// In 5-6-5, 0x8410 holds red 16, green 32 and blue 16, which widen to 132, 130 and 132: 0x848284.
uint32_t ddpixeltorgb(const ddpixelformat& format, uint32_t value) {
    return widen(value, format.redmask) << 16 | widen(value, format.greenmask) << 8 |
           widen(value, format.bluemask);
}
