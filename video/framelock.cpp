// The frame interface: lock, unlock and clear. The frame is the memory frame when disptype
// is not 0, else backsurface.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "draw/drawtarget.h"
#include "video/video.h"
#include "video/videointernal.h"

namespace {

// Retries of a colour fill after a failure, lost or not.
constexpr int32_t FILLRETRIES = 3;

void store(uint8_t* at, const void* value, size_t bytes) {
    std::memcpy(at, value, bytes);
}

// One row of a locked 8-, 16- or 32-bit surface: 8-byte blocks, then 4, 2 and 1 bytes.
void fillrow(uint8_t* row, size_t length, uint32_t v) {
    const uint64_t block = uint64_t(v) << 32 | v;
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        store(row + at, &block, 8);
    }
    if ((length & 4) != 0) {
        store(row + at, &v, 4);
        at += 4;
    }
    if ((length & 2) != 0) {
        const uint16_t half = static_cast<uint16_t>(v);
        store(row + at, &half, 2);
        at += 2;
    }
    if ((length & 1) != 0) {
        row[at] = static_cast<uint8_t>(v);
    }
}

// One row of a 24-bit surface: groups of four pixels (12 bytes), then the last 3, 6 or 9.
void fillrow24(uint8_t* row, int32_t pixels, uint32_t value) {
    std::array<uint8_t, 12> group{};
    for (size_t i = 0; i < group.size(); ++i) {
        group[i] = static_cast<uint8_t>(value >> (8 * (i % 3)));
    }
    int32_t x = 0;
    for (; x + 4 <= pixels; x += 4) {
        store(row + 3 * x, group.data(), group.size());
    }
    store(row + 3 * x, group.data(), 3 * static_cast<size_t>(pixels - x));
}

void clearmemframe(uint32_t value) {
    const size_t bytes =
        videomemframebytes(dispwidth, dispheight, dispbits) - static_cast<size_t>(MEMFRAME_SLACK);
    // Black, white and every grey fill byte-wise, at memset's speed.
    if (value == (value & 0xFFu) * 0x01010101u) {
        std::memset(memframe, static_cast<int>(value & 0xFFu), bytes & ~size_t{7});
        return;
    }
    const uint64_t block = uint64_t(value) << 32 | value;
    for (size_t at = 0; at + 8 <= bytes; at += 8) {
        store(memframe + at, &block, 8);
    }
}

void clearlockedsurface(uint32_t value) {
    uint8_t* base = static_cast<uint8_t*>(surfacedesc.surface);
    const int32_t width = videolockedwidth();
    const int32_t height = videolockedheight();
    // The surface's own depth: it differs from dispbits only where the frame is the surface in
    // the desktop's format (a windowed memory frame that could not be allocated).
    const int32_t bits = static_cast<int32_t>(surfacedesc.pixelformat.bitcount);
    uint32_t v = 0;
    size_t length = 0;
    if (bits == 8) {
        v = (value & 0xFFu) * 0x01010101u;
        length = static_cast<size_t>(width);
    } else if (bits == 15 || bits == 16) {
        v = (value & 0xFFFFu) * 0x00010001u;
        length = 2 * static_cast<size_t>(width);
    } else if (bits == 32) {
        v = value;
        length = 4 * static_cast<size_t>(width);
    } else if (bits != 24) {
        return;
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * surfacedesc.pitch;
        if (bits == 24) {
            fillrow24(row, width, value);
        } else {
            fillrow(row, length, v);
        }
    }
}

int32_t colourfill(uint32_t value) {
    ddbltfx fx{};
    fx.size = DDBLTFX_SIZE;
    fx.fillcolor = value;
    int32_t lostretries = 0;
    int32_t otherretries = 0;
    for (;;) {
        const int32_t code = ddblt(backsurface, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
        if (code == DD_OK) {
            return 1;
        }
        if (code == DDERR_SURFACELOST) {
            if (ddrestore(primarysurface) != DD_OK || ddrestore(backsurface) != DD_OK ||
                lostretries == FILLRETRIES) {
                return 0;
            }
            ++lostretries;
        } else {
            if (otherretries == FILLRETRIES) {
                return 0;
            }
            ++otherretries;
        }
    }
}

} // namespace

int32_t videolocksurface(ddsurface* surface) {
    for (;;) {
        surfacedesc = ddsurfacedesc{};
        surfacedesc.size = DDSURFACEDESC_SIZE;
        const int32_t code = ddlock(surface, nullptr, &surfacedesc, DDLOCK_WAIT);
        if (code == DDERR_WASSTILLDRAWING) {
            continue;
        }
        if (code == DDERR_SURFACELOST) {
            if (ddrestore(primarysurface) == DD_OK) {
                ddrestore(backsurface);
            }
            return 0;
        }
        if (code != DD_OK || surfacedesc.surface == nullptr) {
            return 0;
        }
        return 1;
    }
}

int32_t videolockedwidth() {
    return std::min(dispwidth, surfacedesc.width);
}

int32_t videolockedheight() {
    return std::min(dispheight, surfacedesc.height);
}

int32_t lockframe(uint8_t** base, int32_t* pitch, int32_t* width, int32_t* height) {
    if (framelocked != 0) {
        unlockframe();
    }
    uint8_t* framestart = nullptr;
    int32_t framerow = 0;
    int32_t columns = dispwidth;
    int32_t lines = dispheight;
    int32_t bits = dispbits;
    if (disptype != 0) {
        if (memframe == nullptr) {
            return 0;
        }
        framestart = memframe;
        framerow = videobytesperpixel(dispbits) * dispwidth;
    } else {
        if (videolocksurface(backsurface) == 0) {
            return 0;
        }
        framestart = static_cast<uint8_t*>(surfacedesc.surface);
        framerow = surfacedesc.pitch;
        columns = videolockedwidth();
        lines = videolockedheight();
        bits = static_cast<int32_t>(surfacedesc.pixelformat.bitcount);
    }
    framelocked = 1;
    if (base != nullptr) {
        *base = framestart;
    }
    if (pitch != nullptr) {
        *pitch = framerow;
    }
    if (width != nullptr) {
        *width = columns;
    }
    if (height != nullptr) {
        *height = lines;
    }
    // The drawing primitives write 32-bit pixels; any other frame gets an empty target. Set
    // last, so that outputs pointing at the target's own words cannot undo it.
    if (bits == 32) {
        setdrawtarget(framestart, framerow, columns, lines);
    } else {
        setdrawtarget(nullptr, 0, 0, 0);
    }
    return 1;
}

void unlockframe() {
    if (framelocked == 0) {
        return;
    }
    if (disptype == 0) {
        ddunlock(backsurface, surfacedesc.surface);
    }
    framelocked = 0;
    setdrawtarget(nullptr, 0, 0, 0);
}

int32_t clearframe(uint32_t value) {
    if (disptype != 0) {
        if (memframe != nullptr) {
            clearmemframe(value);
        }
        return 1;
    }
    if (framelocked != 0) {
        clearlockedsurface(value);
        return 1;
    }
    return colourfill(value);
}
