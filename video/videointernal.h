// Helpers shared by the video layer's own files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/cpufeatures.h"
#include "base/displaysettings.h"
#include "base/process.h"
#include "platform/platform.h"

// Bytes per pixel of a depth: (bits + 7) / 8.
constexpr int32_t videobytesperpixel(int32_t bits) {
    return (bits + 7) / 8;
}

// Size of a memory frame: the pixel count taken up to a multiple of 8, times the bytes per
// pixel, plus the converters' slack. 0 for negative sizes.
size_t videomemframebytes(int32_t width, int32_t height, int32_t bits);

// A memory frame for width x height pixels of bits, or null when out of memory.
uint8_t* videoallocmemframe(int32_t width, int32_t height, int32_t bits);

// Locks the whole surface into surfacedesc as the frame lock does: again while it is still
// drawing; on a lost surface restores primarysurface and then backsurface. 1 when locked,
// else 0.
int32_t videolocksurface(ddsurface* surface);

// Drawing area of a locked surface: dispwidth x dispheight held within the surface.
int32_t videolockedwidth();
int32_t videolockedheight();

// The two conversion paths behind convertframe; both give the same pixels. The SSE2 one writes
// blocks of more than convertstreambytes with non-temporal stores and prefetching, smaller ones
// with ordinary stores. Arguments are checked by convertframe.
void videoconvertportable(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                          uint8_t* destination, int32_t desttype, int32_t destpitch,
                          int32_t sourcebits);
void videoconvertsse2(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                      uint8_t* destination, int32_t desttype, int32_t destpitch,
                      int32_t sourcebits);
// 1 when this build has the SSE2 path.
int32_t videohavesse2();
// Destination bytes above which the SSE2 path bypasses the cache. Ordinary stores until the
// display set-up has measured that non-temporal ones are faster on this machine (then 0): a
// frame that stays in the cache is there for the present to read back at once.
extern size_t convertstreambytes;
constexpr size_t CONVERT_ORDINARY = SIZE_MAX;
constexpr size_t CONVERT_NONTEMPORAL = 0;
// Chooses convertstreambytes at display set-up: memframe converted into a scratch block of the
// display's size with each store kind, a few times in turn, and the faster kind kept
// (non-temporal only when it wins by more than an eighth). Nothing outside the scratch block
// changes, the dither state included. Does nothing without a memory frame or the SSE2 path.
void videocalibrateconvert();

// One step of the dither offsets.
constexpr uint32_t videostepdither(uint32_t s) {
    s -= 0x00070505u;
    const uint32_t carries = ((s & 0x80u) != 0 ? 0x13u : 0u) + ((s & 0x8000u) != 0 ? 0x800u : 0u) +
                             ((s & 0x800000u) != 0 ? 0x100000u : 0u);
    return s + carries;
}
