// What the screen shows: the desktop, or at the exclusive level the primary surface of the
// display mode; and the hooks through which the window core reads it.
#include <cstring>

#include "platform/core/platformhooks.h"
#include "platform/display/internal/ddstate.h"

void ddscreenformat(int32_t* width, int32_t* height, ddpixelformat* format) {
    const dddesktop& desktop = ddgetdesktop();
    const int32_t mode = ddscreenstate.exclusive && ddscreenstate.modeset;
    if (width) {
        *width = mode ? ddscreenstate.modewidth : desktop.width;
    }
    if (height) {
        *height = mode ? ddscreenstate.modeheight : desktop.height;
    }
    if (format) {
        *format = mode ? ddscreenstate.modeformat : desktop.format;
    }
}

int32_t ddisscreen(const ddsurfaceslot* surface) {
    if (ddscreenstate.exclusive) {
        return surface == ddscreenstate.primary ? 1 : 0;
    }
    return surface->isdesktop;
}

uint8_t* ddsurfacepixels(const ddsurfaceslot* surface) {
    return surface->isdesktop ? dddesktopstate.pixels : surface->pixels;
}

namespace {

// The colours an 8-bit screen shows without a palette of ours, and the ones PC_EXPLICIT
// entries name: 3 bits of red, 3 of green, 2 of blue, so 0 is black and 255 white.
uint32_t systemcolour(uint32_t index) {
    const ddpixelformat rgb332{DDPIXELFORMAT_SIZE, DDPF_RGB, 16, 0xE0, 0x1C, 0x03, 0, 0};
    return ddpixeltorgb(rgb332, index);
}

void makecolourtable(const ddpaletteslot* palette, uint32_t* table) {
    for (uint32_t i = 0; i < 256; ++i) {
        if (!palette) {
            table[i] = systemcolour(i);
            continue;
        }
        const ddpaletteentry& entry = palette->entries[i];
        table[i] = (entry.flags & PC_EXPLICIT)
                       ? systemcolour(entry.red)
                       : uint32_t{entry.red} << 16 | uint32_t{entry.green} << 8 | entry.blue;
    }
}

// At the normal level the palette attached last to a desktop primary colours the desktop.
const ddpaletteslot* shownpalette() {
    if (ddscreenstate.exclusive) {
        return ddscreenstate.primary ? ddscreenstate.primary->palette : nullptr;
    }
    const ddsurfaceslot* newest = nullptr;
    for (const ddsurfaceslot& surface : ddsurfaces) {
        if (surface.inuse && surface.isdesktop && surface.palette &&
            (!newest || surface.paletteorder > newest->paletteorder)) {
            newest = &surface;
        }
    }
    return newest ? newest->palette : nullptr;
}

// Pixels outside the screen are left as they are in out.
int32_t readscreen(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out,
                   int32_t outpitch) {
    if (width < 0 || height < 0 || (width > 0 && height > 0 && !out) ||
        int64_t{outpitch} < int64_t{width} * 4) {
        return DDERR_INVALIDPARAMS;
    }
    int32_t screenwidth = 0;
    int32_t screenheight = 0;
    ddpixelformat format{};
    ddscreenformat(&screenwidth, &screenheight, &format);
    const uint8_t* pixels = dddesktopstate.pixels;
    int32_t pitch = dddesktopstate.pitch;
    if (ddscreenstate.exclusive) {
        const ddsurfaceslot* primary = ddscreenstate.primary;
        pixels = primary ? primary->pixels : nullptr;
        if (primary) {
            screenwidth = primary->width;
            screenheight = primary->height;
            format = primary->format;
            pitch = primary->pitch;
        }
    }
    const int64_t left = x > 0 ? x : 0;
    const int64_t top = y > 0 ? y : 0;
    const int64_t right = int64_t{x} + width < screenwidth ? int64_t{x} + width : screenwidth;
    const int64_t bottom = int64_t{y} + height < screenheight ? int64_t{y} + height : screenheight;
    uint32_t table[256];
    const int32_t indexed = ddformatdepth(format) == 8;
    if (indexed) {
        makecolourtable(shownpalette(), table);
    }
    const int32_t bytes = ddformatbytes(format);
    // The usual 32-bit desktop needs no per-pixel format decoding: a masked copy of the row.
    const int32_t plainrgb32 = bytes == 4 && format.redmask == 0xFF0000 &&
                               format.greenmask == 0xFF00 && format.bluemask == 0xFF;
    for (int64_t row = top; row < bottom; ++row) {
        uint32_t* target = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) +
                                                       (row - y) * int64_t{outpitch});
        if (!pixels) {
            // The exclusive level without a primary surface shows black.
            for (int64_t column = left; column < right; ++column) {
                target[column - x] = 0;
            }
            continue;
        }
        const uint8_t* source = pixels + row * pitch;
        if (plainrgb32 && left < right) {
            // Copies the row with the unused top bytes cleared, four pixels at a time (a vector
            // the compiler maps onto the machine's own 16-byte registers), then the rest.
            using fourpixels = uint32_t __attribute__((vector_size(16)));
            const fourpixels mask = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
            const uint8_t* from = source + left * 4;
            uint8_t* into = reinterpret_cast<uint8_t*>(target + (left - x));
            const size_t length = static_cast<size_t>(right - left) * 4;
            size_t at = 0;
            for (; at + 16 <= length; at += 16) {
                fourpixels four;
                std::memcpy(&four, from + at, 16);
                four &= mask;
                std::memcpy(into + at, &four, 16);
            }
            for (; at < length; at += 4) {
                uint32_t value = 0;
                std::memcpy(&value, from + at, 4);
                value &= 0xFFFFFF;
                std::memcpy(into + at, &value, 4);
            }
            continue;
        }
        for (int64_t column = left; column < right; ++column) {
            uint32_t value = 0; // pixels are little-endian, as on the machines we run on
            std::memcpy(&value, source + column * bytes, static_cast<std::size_t>(bytes));
            target[column - x] = indexed ? table[value & 0xFF] : ddpixeltorgb(format, value);
        }
    }
    return DD_OK;
}

void screensize(int32_t* width, int32_t* height) {
    ddscreenformat(width, height, nullptr);
}

int32_t fullscreen() {
    return ddscreenstate.exclusive ? 1 : 0;
}

} // namespace

void ddregisterhooks() {
    activedisplayhooks = displayhooks{readscreen, screensize, fullscreen};
}
