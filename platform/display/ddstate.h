// Inside the display device: its object tables, the desktop and the screen state, and the
// helpers its files share. Not for callers of the device.
#pragma once
#include <array>
#include <cstdint>

#include "platform/display/ddtypes.h"
#include "platform/display/displaytestcontrol.h"

struct dddevice {
    int32_t inuse;
    windowhandle window;
    uint32_t level; // 0 until a cooperative level is set
};

constexpr int32_t DDMAXCHAIN = 3; // a front and up to two back buffers

struct ddsurface {
    int32_t inuse;
    dddevice* device;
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
    ddsurface* front;
    std::array<ddsurface*, DDMAXCHAIN> chain;
    int32_t chaincount;
    uint8_t* gdipixels; // front only: the block the chain started with
    ddclipperobject* clipper;
    ddpaletteobject* palette;
    uint32_t paletteorder; // when the palette was attached; the newest one shows
};

struct ddclipperobject {
    int32_t inuse;
    dddevice* device;
    windowhandle window;
};

struct ddpaletteobject {
    int32_t inuse;
    dddevice* device;
    std::array<ddpaletteentry, 256> entries;
};

struct dddesktop {
    int32_t ready;
    int32_t width, height, pitch, bytes;
    ddpixelformat format;
    uint8_t* pixels;
};

struct ddscreen {
    dddevice* exclusive; // the device holding the full-screen level, or null
    int32_t modeset;
    int32_t modewidth, modeheight;
    ddpixelformat modeformat;
    ddsurface* primary; // at the exclusive level: the primary that shows
    uint32_t paletteclock;
    int32_t changes;
    int32_t stilldrawing;
    std::array<rect32, DDMAXCOVERS> covers;
    int32_t covercount;
};

struct ddfaultslot {
    int32_t code, skip, times;
};

constexpr int32_t DDMAXDEVICES = 4;
constexpr int32_t DDMAXSURFACES = 64;
constexpr int32_t DDMAXCLIPPERS = 8;
constexpr int32_t DDMAXPALETTES = 8;
constexpr int32_t DDMAXSIDE = 16384;
constexpr int64_t DDMAXBYTES = int64_t(1) << 30;

extern std::array<dddevice, DDMAXDEVICES> dddevices;
extern std::array<ddsurface, DDMAXSURFACES> ddsurfaces;
extern std::array<ddclipperobject, DDMAXCLIPPERS> ddclippers;
extern std::array<ddpaletteobject, DDMAXPALETTES> ddpalettes;
extern dddesktop dddesktopstate;
extern ddscreen ddscreenstate;
extern std::array<ddfaultslot, DDOP_COUNT> ddfaults;

// Handle checks: 1 when the handle names a live slot of its table.
int32_t ddvaliddevice(const dddevice* device);
int32_t ddvalidsurface(const ddsurface* surface);
int32_t ddvalidclipper(const ddclipperobject* clipper);
int32_t ddvalidpalette(const ddpaletteobject* palette);

// The injected result for this call of op, or 0.
int32_t ddtakefault(ddoperation op);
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

// The desktop, set up from the environment on first use.
dddesktop& ddgetdesktop();
void ddfreedesktop();
// The screen's current size and format: the display mode at the exclusive level.
void ddscreenformat(int32_t* width, int32_t* height, ddpixelformat* format);
// 1 when the surface's pixels are what the screen shows.
int32_t ddisscreen(const ddsurface* surface);
uint8_t* ddsurfacepixels(const ddsurface* surface);
// The back buffer's pixels come to the front, the front's go to the last back buffer.
void ddrotatechain(ddsurface* front);
void ddregisterhooks();

// The visible region of a window in screen coordinates, banded top to bottom, left to
// right. Returns the number of rectangles written (at most max).
int32_t ddvisibleregion(windowhandle window, rect32* out, int32_t max);
constexpr int32_t DDMAXREGION = 1200;

// The mode list.
int32_t ddmodecount();
const ddmodeentry& ddmodeat(int32_t index);
void ddresetmodes();

// Releases without checks (the handle is known to be live).
void dddropsurface(ddsurface* surface);
void dddropclipper(ddclipperobject* clipper);
void dddroppalette(ddpaletteobject* palette);
void dddropdevice(dddevice* device);
