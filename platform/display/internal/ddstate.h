// Inside the display device: its object tables, the desktop and the screen state, and the
// helpers its files share. For the device's own files and its test controls only.
#pragma once
#include <array>
#include <cstdint>

#include "platform/display/display.h"

// The records behind the handles. A handle names a slot and the slot's generation at the
// time it was handed out (ddstate.cpp); the generation moves on with every creation.
struct dddeviceslot {
    int32_t inuse;
    uint32_t generation;
    windowhandle window;
    uint32_t level; // 0 until a cooperative level is set
};

constexpr int32_t DDMAXCHAIN = 3; // a front and up to two back buffers

struct ddclipperslot;
struct ddpaletteslot;

struct ddsurfaceslot {
    int32_t inuse;
    uint32_t generation;
    dddeviceslot* device;
    uint32_t caps;
    int32_t isdesktop; // a primary at the normal level: its pixels are the desktop's
    int32_t width, height, pitch, bytes;
    ddpixelformat format;
    uint8_t* pixels; // own block; null for the desktop primary
    int32_t lost;
    int32_t locked;
    int32_t dcout;
    dddc dc;
    // Flipping chain: members point at the front; the front lists the members in order.
    ddsurfaceslot* front;
    std::array<ddsurfaceslot*, DDMAXCHAIN> chain;
    int32_t chaincount;
    uint8_t* gdipixels; // front only: the block the chain started with
    ddclipperslot* clipper;
    ddpaletteslot* palette;
    uint32_t paletteorder; // when the palette was attached; the newest one shows
};

struct ddclipperslot {
    int32_t inuse;
    uint32_t generation;
    dddeviceslot* device;
    windowhandle window;
};

struct ddpaletteslot {
    int32_t inuse;
    uint32_t generation;
    dddeviceslot* device;
    std::array<ddpaletteentry, 256> entries;
};

struct dddesktop {
    int32_t ready;
    int32_t width, height, pitch, bytes;
    ddpixelformat format;
    uint8_t* pixels;
};

struct ddscreen {
    dddeviceslot* exclusive; // the device holding the full-screen level, or null
    int32_t modeset;
    int32_t modewidth, modeheight;
    ddpixelformat modeformat;
    ddsurfaceslot* primary; // at the exclusive level: the primary that shows
    uint32_t paletteclock;
    int32_t changes;
    int32_t stilldrawing;
    std::array<rect32, DDMAXCOVERS> covers;
    int32_t covercount;
};

constexpr int32_t DDMAXDEVICES = 4;
constexpr int32_t DDMAXSURFACES = 64;
constexpr int32_t DDMAXCLIPPERS = 8;
constexpr int32_t DDMAXPALETTES = 8;
constexpr int32_t DDMAXSIDE = 16384;
constexpr int64_t DDMAXBYTES = int64_t{1} << 30;

extern std::array<dddeviceslot, DDMAXDEVICES> dddevices;
extern std::array<ddsurfaceslot, DDMAXSURFACES> ddsurfaces;
extern std::array<ddclipperslot, DDMAXCLIPPERS> ddclippers;
extern std::array<ddpaletteslot, DDMAXPALETTES> ddpalettes;
extern dddesktop dddesktopstate;
extern ddscreen ddscreenstate;

// Handles: the live slot a handle names (null for a null, released, stale or foreign
// handle), and the handle of a live slot.
dddeviceslot* ddfinddevice(const dddevice* handle);
ddsurfaceslot* ddfindsurface(const ddsurface* handle);
ddclipperslot* ddfindclipper(const ddclipperobject* handle);
ddpaletteslot* ddfindpalette(const ddpaletteobject* handle);
dddevice* dddevicehandle(const dddeviceslot* slot);
ddsurface* ddsurfacehandle(const ddsurfaceslot* slot);
ddclipperobject* ddclipperhandle(const ddclipperslot* slot);
ddpaletteobject* ddpalettehandle(const ddpaletteslot* slot);

// Empties a slot but keeps its generation, so that handles to what it held stay refused.
template <typename Slot> void ddemptyslot(Slot* slot) {
    const uint32_t generation = slot->generation;
    *slot = Slot{};
    slot->generation = generation;
}
// Makes an empty slot live under a new generation.
template <typename Slot> void ddtakeslot(Slot* slot) {
    ddemptyslot(slot);
    slot->inuse = 1;
    ++slot->generation;
}

// 1 when this lock, flip or blit must report DDERR_WASSTILLDRAWING.
int32_t ddtakestilldrawing();
// Tells the window core that the visible picture changed.
void ddnotifyscreen();

// Formats.
int32_t ddvalidformat(const ddpixelformat& format);
int32_t ddformatbytes(const ddpixelformat& format);
// 8, 15 (16 bits with 15 bits of colour), 16, 24 or 32.
int32_t ddformatdepth(const ddpixelformat& format);
int32_t ddsameformat(const ddpixelformat& a, const ddpixelformat& b);
int32_t ddpitchfor(int32_t width, int32_t bytes);
// Turns one pixel value into 0x00RRGGBB (RGB formats only).
uint32_t ddpixeltorgb(const ddpixelformat& format, uint32_t value);

// The desktop, made from the platform setup on first use.
dddesktop& ddgetdesktop();
// Replaces the desktop by a cleared one of this size and format (checked by the caller).
int32_t ddmakedesktop(int32_t width, int32_t height, const ddpixelformat& format);
void ddfreedesktop();
// The screen's current size and format: the display mode at the exclusive level.
void ddscreenformat(int32_t* width, int32_t* height, ddpixelformat* format);
// 1 when the surface's pixels are what the screen shows.
int32_t ddisscreen(const ddsurfaceslot* surface);
uint8_t* ddsurfacepixels(const ddsurfaceslot* surface);
// The back buffer's pixels come to the front, the front's go to the last back buffer.
void ddrotatechain(ddsurfaceslot* front);
void ddregisterhooks();

// Marks a surface lost (a chain's front: the whole chain) or found again.
void ddmarklost(ddsurfaceslot* surface, int32_t lost);
// Every surface is lost, as after a mode change or another program took the screen.
void ddloseallsurfaces();

// The visible region of a window in screen coordinates, banded top to bottom, left to
// right. Returns the number of rectangles written (at most max).
int32_t ddvisibleregion(windowhandle window, rect32* out, int32_t max);
constexpr int32_t DDMAXREGION = 1200;

// The mode list: the built-in one until a test supplies its own.
extern std::array<ddmodeentry, DDMAXMODES> ddmodetable;
int32_t ddmodecount();
void ddresetmodes();
// Takes count checked entries as the mode list.
void ddreplacemodes(const ddmodeentry* modes, int32_t count);

// Releases without checks (the slot is known to be live).
void dddropsurface(ddsurfaceslot* surface);
void dddropclipper(ddclipperslot* clipper);
void dddroppalette(ddpaletteslot* palette);
void dddropdevice(dddeviceslot* device);
// Releases every device and what it made.
void dddropalldevices();
