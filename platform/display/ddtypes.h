// Records, result codes and flags of the display device: the emulated screen, its display
// modes, surfaces, clippers and palettes. Results are int32_t: 0 success, negative failure.
#pragma once
#include <cstdint>

#include "platform/core/wintypes.h"

// Opaque handles. Each carries the generation of the slot it names, so a released handle is
// refused with DDERR_INVALIDOBJECT even after its slot was taken by a new object.
struct dddevice;
struct ddsurface;
struct ddclipperobject;
struct ddpaletteobject;

constexpr int32_t DD_OK = 0;
constexpr int32_t DDERR_SURFACELOST = static_cast<int32_t>(0x887601C2u);
constexpr int32_t DDERR_WASSTILLDRAWING = static_cast<int32_t>(0x8876021Cu);
// Our own failure codes.
constexpr int32_t DDERR_INVALIDPARAMS = static_cast<int32_t>(0x8876F001u);
// Null, released or foreign handle.
constexpr int32_t DDERR_INVALIDOBJECT = static_cast<int32_t>(0x8876F002u);
constexpr int32_t DDERR_OUTOFMEMORY = static_cast<int32_t>(0x8876F003u);
// A fixed table is full.
constexpr int32_t DDERR_TOOMANYOBJECTS = static_cast<int32_t>(0x8876F004u);
// Not in the mode list.
constexpr int32_t DDERR_INVALIDMODE = static_cast<int32_t>(0x8876F005u);
constexpr int32_t DDERR_NOCOOPERATIVELEVEL = static_cast<int32_t>(0x8876F006u);
// Needs level 0x11.
constexpr int32_t DDERR_NOEXCLUSIVEMODE = static_cast<int32_t>(0x8876F007u);
// Another device holds the exclusive level.
constexpr int32_t DDERR_EXCLUSIVEHELD = static_cast<int32_t>(0x8876F008u);
// No attached back buffer.
constexpr int32_t DDERR_NOTFOUND = static_cast<int32_t>(0x8876F009u);
// Locked, or its device context is out.
constexpr int32_t DDERR_SURFACEBUSY = static_cast<int32_t>(0x8876F00Au);
constexpr int32_t DDERR_NOTLOCKED = static_cast<int32_t>(0x8876F00Bu);
// Not the front of a chain.
constexpr int32_t DDERR_NOTFLIPPABLE = static_cast<int32_t>(0x8876F00Cu);
constexpr int32_t DDERR_INVALIDRECT = static_cast<int32_t>(0x8876F00Du);
constexpr int32_t DDERR_INVALIDPIXELFORMAT = static_cast<int32_t>(0x8876F00Eu);
// Clipper not bound to a window.
constexpr int32_t DDERR_NOCLIPWINDOW = static_cast<int32_t>(0x8876F00Fu);
constexpr int32_t DDERR_REGIONTOOSMALL = static_cast<int32_t>(0x8876F010u);
// Device context not handed out by that surface.
constexpr int32_t DDERR_NODC = static_cast<int32_t>(0x8876F011u);
constexpr int32_t DDERR_DCALREADYCREATED = static_cast<int32_t>(0x8876F012u);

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

// What callers put in the size fields of the records below; each equals the record's sizeof.
constexpr uint32_t DDSURFACEDESC_SIZE = 108;
constexpr uint32_t DDPIXELFORMAT_SIZE = 32;
constexpr uint32_t DDBLTFX_SIZE = 100;
// Filled in by the device, never by a caller.
constexpr uint32_t DDREGIONHEADER_SIZE = 32;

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
static_assert(sizeof(ddpixelformat) == DDPIXELFORMAT_SIZE);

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
static_assert(sizeof(ddsurfacedesc) == DDSURFACEDESC_SIZE);

struct ddbltfx {
    uint32_t size;      // DDBLTFX_SIZE
    uint32_t fillcolor; // written unconverted in the destination's pixel format
    uint8_t reserved[92];
};
static_assert(sizeof(ddbltfx) == DDBLTFX_SIZE);

struct ddpaletteentry {
    uint8_t red, green, blue, flags;
};
static_assert(sizeof(ddpaletteentry) == 4);

// Clip lists come as this header followed by count rect32 records in screen coordinates.
struct ddregionheader {
    uint32_t headersize; // DDREGIONHEADER_SIZE
    uint32_t type;       // DDREGION_RECTANGLES
    uint32_t count;
    uint32_t regionsize; // bytes of the rectangles
    rect32 bounds;
};
static_assert(sizeof(ddregionheader) == DDREGIONHEADER_SIZE);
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

// One display mode of the emulated machine, as its mode list holds it.
struct ddmodeentry {
    int32_t width, height;
    ddpixelformat format;
};
// Most entries a mode list holds, and most windows that can cover ours.
constexpr int32_t DDMAXMODES = 300;
constexpr int32_t DDMAXCOVERS = 16;
