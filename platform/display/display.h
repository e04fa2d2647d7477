// The display device: an emulated screen in memory with display modes, surfaces, clippers
// and palettes. Main thread only. The screen is the desktop (its depth from the platform
// setup, QUORVEX_DESKTOP_BITS: 8, 15, 16, 24 or 32, default 32) until a device takes the
// exclusive level; from then on it is the display mode and its primary surface.
#pragma once
#include <cstdint>

#include "platform/display/ddtypes.h"
#include "platform/kernel/sysfault.h"

// Fault points (platform/kernel/sysfault.h). An armed point makes its operation fail with the
// armed code after the handle and argument checks, before anything changes.
constexpr int32_t DDFAULT_CREATE = SYSFAULT_DISPLAYBASE + 0;
constexpr int32_t DDFAULT_SETCOOPERATIVELEVEL = SYSFAULT_DISPLAYBASE + 1;
constexpr int32_t DDFAULT_SETDISPLAYMODE = SYSFAULT_DISPLAYBASE + 2;
constexpr int32_t DDFAULT_ENUMDISPLAYMODES = SYSFAULT_DISPLAYBASE + 3;
constexpr int32_t DDFAULT_CREATESURFACE = SYSFAULT_DISPLAYBASE + 4;
constexpr int32_t DDFAULT_GETATTACHEDSURFACE = SYSFAULT_DISPLAYBASE + 5;
constexpr int32_t DDFAULT_GETPIXELFORMAT = SYSFAULT_DISPLAYBASE + 6;
constexpr int32_t DDFAULT_LOCK = SYSFAULT_DISPLAYBASE + 7;
constexpr int32_t DDFAULT_FLIP = SYSFAULT_DISPLAYBASE + 8;
constexpr int32_t DDFAULT_BLT = SYSFAULT_DISPLAYBASE + 9;
constexpr int32_t DDFAULT_ISLOST = SYSFAULT_DISPLAYBASE + 10;
constexpr int32_t DDFAULT_RESTORE = SYSFAULT_DISPLAYBASE + 11;
constexpr int32_t DDFAULT_GETDC = SYSFAULT_DISPLAYBASE + 12;
constexpr int32_t DDFAULT_RELEASEDC = SYSFAULT_DISPLAYBASE + 13;
constexpr int32_t DDFAULT_SETCLIPPER = SYSFAULT_DISPLAYBASE + 14;
constexpr int32_t DDFAULT_SETPALETTE = SYSFAULT_DISPLAYBASE + 15;
constexpr int32_t DDFAULT_CREATECLIPPER = SYSFAULT_DISPLAYBASE + 16;
constexpr int32_t DDFAULT_SETCLIPPERWINDOW = SYSFAULT_DISPLAYBASE + 17;
constexpr int32_t DDFAULT_GETCLIPLIST = SYSFAULT_DISPLAYBASE + 18;
constexpr int32_t DDFAULT_CREATEPALETTE = SYSFAULT_DISPLAYBASE + 19;
constexpr int32_t DDFAULT_SETENTRIES = SYSFAULT_DISPLAYBASE + 20;
constexpr int32_t DDFAULT_FLIPTOGDISURFACE = SYSFAULT_DISPLAYBASE + 21;
// Points from SYSFAULT_DISPLAYBASE up to here are the display's.
constexpr int32_t DDFAULT_END = SYSFAULT_DISPLAYBASE + 22;
static_assert(DDFAULT_END <= SYSFAULT_INPUTBASE);

// Bits per pixel of the desktop: 8, 16, 24 or 32. A 5-5-5 desktop reports 16; its masks tell.
int32_t dddesktopbits();
// The standard format of depth 8, 15 (16 bits, 5-5-5), 16 (5-6-5), 24 or 32. 0 or
// DDERR_INVALIDPARAMS.
int32_t ddstandardformat(int32_t depth, ddpixelformat* format);

// Device. Creating one registers the display hooks with the window core. Releasing it
// releases every surface, clipper and palette it made and gives back the exclusive level.
int32_t ddcreate(dddevice** device);
int32_t ddrelease(dddevice* device);
// DDSCL_NORMAL (8), or DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE (0x11) with a window.
int32_t ddsetcooperativelevel(dddevice* device, windowhandle window, uint32_t flags);
// Needs the exclusive level. Depth 15 picks a 16-bit mode with 5-5-5 masks, 16 one with
// 5-6-5 masks. DDERR_INVALIDMODE when the mode list has no such mode.
int32_t ddsetdisplaymode(dddevice* device, int32_t width, int32_t height, int32_t bits);
// Flags 0, no filter. One description (width, height, pitch, pixel format) per mode.
int32_t ddenumdisplaymodes(dddevice* device, uint32_t flags, const ddsurfacedesc* filter,
                           void* context, ddenummodescallback callback);
// Brings the chain's first buffer (the one the desktop draws on) to the front.
int32_t ddfliptogdisurface(dddevice* device);

// Surfaces. Primary: DDSD_CAPS with DDSCAPS_PRIMARYSURFACE; at the normal level it is the
// desktop itself; at the exclusive level a surface of the mode, or with DDSCAPS_FLIP |
// DDSCAPS_COMPLEX and DDSD_BACKBUFFERCOUNT 1 or 2 a flipping chain. Off-screen:
// DDSCAPS_OFFSCREENPLAIN with width and height, in the screen's pixel format.
int32_t ddcreatesurface(dddevice* device, const ddsurfacedesc* description, ddsurface** surface);
// Releasing a chain's front releases its back buffers; releasing a back buffer does nothing.
int32_t ddreleasesurface(ddsurface* surface);
// caps DDSCAPS_BACKBUFFER: the first back buffer of a chain.
int32_t ddgetattachedsurface(ddsurface* surface, uint32_t caps, ddsurface** attached);
int32_t ddgetpixelformat(ddsurface* surface, ddpixelformat* format);
// rect must be null. Fills the description's size, pointer, pitch and format.
int32_t ddlock(ddsurface* surface, const rect32* rect, ddsurfacedesc* description, uint32_t flags);
// pointer: the one the lock gave, or null.
int32_t ddunlock(ddsurface* surface, void* pointer);
// On the front of a chain: the back buffer's pixels come to the front, the front's go to
// the last back buffer. override must be null.
int32_t ddflip(ddsurface* surface, ddsurface* override, uint32_t flags);
// Copies srcrect of source onto destrect of dest (null: the whole surface), stretching by
// nearest neighbour when the sizes differ; both surfaces need the same pixel format. With
// DDBLT_COLORFILL, source is unused and fx->fillcolor fills destrect. A clipper on dest
// limits the writes to its window's visible region (screen coordinates).
int32_t ddblt(ddsurface* dest, const rect32* destrect, ddsurface* source, const rect32* srcrect,
              uint32_t flags, const ddbltfx* fx);
// 0, or DDERR_SURFACELOST.
int32_t ddislost(ddsurface* surface);
// Restoring a chain's front restores the chain. The pixels are kept.
int32_t ddrestore(ddsurface* surface);
int32_t ddgetdc(ddsurface* surface, dddc** dc);
int32_t ddreleasedc(ddsurface* surface, dddc* dc);
// Null detaches.
int32_t ddsetclipper(ddsurface* surface, ddclipperobject* clipper);
// 8-bit surfaces only; null detaches.
int32_t ddsetpalette(ddsurface* surface, ddpaletteobject* palette);

// Clippers: flags 0. The clip list is the window's client area on the screen minus what
// covers it; a minimised window has none.
int32_t ddcreateclipper(dddevice* device, uint32_t flags, ddclipperobject** clipper);
int32_t ddreleaseclipper(ddclipperobject* clipper);
int32_t ddsetclipperwindow(ddclipperobject* clipper, uint32_t flags, windowhandle window);
// rect must be null. With buffer null, *size receives the bytes needed (a ddregionheader and
// the rectangles). With a buffer, *size gives its length; too short: DDERR_REGIONTOOSMALL
// and *size the length needed.
int32_t ddgetcliplist(ddclipperobject* clipper, const rect32* rect, void* buffer, uint32_t* size);

// Palettes of 256 entries (flags DDPCAPS_8BIT).
int32_t ddcreatepalette(dddevice* device, uint32_t flags, const ddpaletteentry* entries,
                        ddpaletteobject** palette);
int32_t ddreleasepalette(ddpaletteobject* palette);
// flags 0. DDERR_SURFACELOST, with nothing changed, while a primary it is attached to is lost.
int32_t ddsetentries(ddpaletteobject* palette, uint32_t flags, int32_t first, int32_t count,
                     const ddpaletteentry* entries);
