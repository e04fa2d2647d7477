// Records, result codes and flags of the display device: the emulated screen, its display
// modes, surfaces, clippers and palettes. Results are int32_t: 0 success, negative failure.
#pragma once
#include <cstdint>

#include "platform/core/wintypes.h"

// Opaque handles. A released handle is refused with DDERR_INVALIDOBJECT.
struct dddevice;
struct ddsurface;
struct ddclipperobject;
struct ddpaletteobject;

constexpr int32_t DD_OK = 0;
constexpr int32_t DDERR_SURFACELOST = (int32_t)0x887601C2;
constexpr int32_t DDERR_WASSTILLDRAWING = (int32_t)0x8876021C;
// Our own failure codes.
constexpr int32_t DDERR_INVALIDPARAMS = (int32_t)0x8876F001;
constexpr int32_t DDERR_INVALIDOBJECT = (int32_t)0x8876F002; // null, released or foreign handle
constexpr int32_t DDERR_OUTOFMEMORY = (int32_t)0x8876F003;
constexpr int32_t DDERR_TOOMANYOBJECTS = (int32_t)0x8876F004; // a fixed table is full
constexpr int32_t DDERR_INVALIDMODE = (int32_t)0x8876F005;    // not in the mode list
constexpr int32_t DDERR_NOCOOPERATIVELEVEL = (int32_t)0x8876F006;
constexpr int32_t DDERR_NOEXCLUSIVEMODE = (int32_t)0x8876F007; // needs level 0x11
constexpr int32_t DDERR_EXCLUSIVEHELD = (int32_t)0x8876F008;   // another device holds it
constexpr int32_t DDERR_NOTFOUND = (int32_t)0x8876F009;        // no attached back buffer
constexpr int32_t DDERR_SURFACEBUSY = (int32_t)0x8876F00A;     // locked or its DC is out
constexpr int32_t DDERR_NOTLOCKED = (int32_t)0x8876F00B;
constexpr int32_t DDERR_NOTFLIPPABLE = (int32_t)0x8876F00C; // not the front of a chain
constexpr int32_t DDERR_INVALIDRECT = (int32_t)0x8876F00D;
constexpr int32_t DDERR_INVALIDPIXELFORMAT = (int32_t)0x8876F00E;
constexpr int32_t DDERR_NOCLIPWINDOW = (int32_t)0x8876F00F; // clipper not bound to a window
constexpr int32_t DDERR_REGIONTOOSMALL = (int32_t)0x8876F010;
constexpr int32_t DDERR_NODC = (int32_t)0x8876F011; // DC not handed out by that surface
constexpr int32_t DDERR_DCALREADYCREATED = (int32_t)0x8876F012;

// Cooperative levels.
constexpr uint32_t DDSCL_FULLSCREEN = 0x01;
constexpr uint32_t DDSCL_NORMAL = 0x08;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;

// Valid fields of ddsurfacedesc.
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PITCH = 0x8;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
constexpr uint32_t DDSD_SURFACEPOINTER = 0x800;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;

// Pixel format flags.
constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;
constexpr uint32_t DDPF_RGB = 0x40;

// Surface capabilities.
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_FLIP = 0x10;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;

constexpr uint32_t DDLOCK_WAIT = 0x1;
constexpr uint32_t DDFLIP_WAIT = 0x1;
constexpr uint32_t DDBLT_ASYNC = 0x200;
constexpr uint32_t DDBLT_COLORFILL = 0x400;
constexpr uint32_t DDBLT_WAIT = 0x01000000;

// Palette capabilities and entry flags.
constexpr uint32_t DDPCAPS_8BIT = 0x4;
constexpr uint8_t PC_EXPLICIT = 0x2; // red byte is an index into the screen's system colours
constexpr uint8_t PC_NOCOLLAPSE = 0x4;

constexpr uint32_t DDREGION_RECTANGLES = 1;

constexpr uint32_t DDSURFACEDESC_SIZE = 108;
constexpr uint32_t DDPIXELFORMAT_SIZE = 32;
constexpr uint32_t DDBLTFX_SIZE = 100;

struct ddpixelformat {
    uint32_t size; // DDPIXELFORMAT_SIZE
    uint32_t flags;
    uint32_t bitcount;
    uint32_t redmask;
    uint32_t greenmask;
    uint32_t bluemask;
    uint32_t alphamask;
    uint32_t reserved;
};
static_assert(sizeof(ddpixelformat) == 32);

// Packed to 4 so that the record keeps its fixed size of 108 bytes with a 64-bit pointer.
#pragma pack(push, 4)
struct ddsurfacedesc {
    uint32_t size;  // DDSURFACEDESC_SIZE
    uint32_t flags; // DDSD_* naming the valid fields
    int32_t width;
    int32_t height;
    int32_t pitch; // bytes from one row to the next
    uint32_t backbuffercount;
    void* surface; // first byte of the top row, filled by ddlock
    ddpixelformat pixelformat;
    uint32_t caps; // DDSCAPS_*
    uint8_t reserved[40];
};
#pragma pack(pop)
static_assert(sizeof(ddsurfacedesc) == 108);

struct ddbltfx {
    uint32_t size;      // DDBLTFX_SIZE
    uint32_t fillcolor; // written unconverted in the destination's pixel format
    uint8_t reserved[92];
};
static_assert(sizeof(ddbltfx) == 100);

struct ddpaletteentry {
    uint8_t red, green, blue, flags;
};
static_assert(sizeof(ddpaletteentry) == 4);

// Clip lists come as this header followed by count rect32 records in screen coordinates.
struct ddregionheader {
    uint32_t headersize; // 32
    uint32_t type;       // DDREGION_RECTANGLES
    uint32_t count;
    uint32_t regionsize; // bytes of the rectangles
    rect32 bounds;
};
static_assert(sizeof(ddregionheader) == 32);
static_assert(sizeof(rect32) == 16);

// A device context on a surface: where its pixels are while the context is out.
struct dddc {
    ddsurface* surface;
    uint8_t* memory;
    int32_t width, height, pitch;
    int32_t bitcount;
};

// Called once per display mode; return 1 to go on, 0 to stop.
using ddenummodescallback = int32_t (*)(const ddsurfacedesc* description, void* context);
