// The video layer: display set-up and teardown, palettes, the frame interface (lock, clear,
// present, suspend) and the conversion of the application's frame to the display's format.
// Everything runs on the main window's thread.
//
// The shell calls initdirectdraw(dispwidth, dispheight, dispbits) once the main window
// exists, releasedirectdraw when the window closes, fliptogdi / unlockframe /
// releasedirectdraw in its fatal exit, presentframe on WM_PAINT in windowed mode,
// resizeframe(width, height) on WM_SIZE in windowed mode while backsurface exists, and
// updatepalette(0, 256) on activation.
#pragma once
#include <array>
#include <cstdint>

#include "platform/platform.h"

// One display mode or surface format. Shifts are the bit number of a mask's lowest set bit,
// widths the highest set bit minus the shift plus 1; a zero mask keeps both 0.
struct modeinfo {
    int32_t width;
    int32_t height;
    uint8_t bits; // 8 palettised, the RGB bit count, or 0 for any other format
    uint8_t redshift, greenshift, blueshift, alphashift;
    uint8_t redbits, greenbits, bluebits, alphabits;
};

// Layout of the default palette that 32-bit frames use on an 8-bit display.
struct palettelayoutinfo {
    int32_t bluelevels;
    int32_t rbbase;
    int32_t greenbase;
};

constexpr int32_t VIDEO_MAXMODES = 256;
// Bytes behind the last pixel of a memory frame that the converters may read.
constexpr int32_t MEMFRAME_SLACK = 16;
// suspendstate while frames are presented.
constexpr int32_t SUSPEND_NONE = -1;

// Greater than 2: two back buffers in full screen, else one.
extern int32_t dispbuffers;

extern dddevice* ddobject;
extern ddsurface* primarysurface; // the visible surface
extern ddsurface* backsurface;    // the drawing surface (back buffer or off-screen plain)
extern ddclipperobject* ddclipper;
extern ddpaletteobject* ddpalette;
// 0: the application draws straight into backsurface. Otherwise the display's format (8,
// 15, 16, 24 or 32) and the application draws into memframe, converted at presentation.
extern int32_t disptype;
extern uint8_t* memframe;      // the application's frame in the dispbits format, or null
extern int32_t memframepitch;  // ((dispbits + 7) / 8) * dispwidth
extern modeinfo displayformat; // format of primarysurface
extern std::array<modeinfo, VIDEO_MAXMODES> modelist;
extern int32_t modecount; // filled entries of modelist; never reset
// Red, green, blue, flags per palette index. Applications that draw 8-bit frames set their
// colours here and call updatepalette.
extern std::array<ddpaletteentry, 256> palettetable;
// Display pixel value of each palettetable entry, for 8-bit frames on deeper displays.
extern std::array<uint32_t, 256> palettelut;
extern palettelayoutinfo palettelayout;
extern ddsurfacedesc surfacedesc; // every surface creation; filled by the frame lock
extern dddc* surfacedc;           // last getframedc result
// SUSPEND_NONE while presenting; otherwise the disptype to restore.
extern int32_t suspendstate;
// The window's clip list at the last windowed presentation through a memory frame: a
// ddregionheader and its rect32 records in screen coordinates. Only grows.
extern uint8_t* cliplist;
extern uint32_t cliplistsize;
extern int32_t framelocked;  // 1 from a successful lockframe to unlockframe
extern int32_t savedacquire; // togglesuspend: bit 0 mouseacquire, bit 1 keyboardacquire
extern uint32_t ditherstate; // per-row dither offsets of the 32-to-8-bit conversion
extern int32_t ditherphase;  // 0 or 1, flipped per 32-to-8-bit call

// 1 when client point (x, y) lies outside the visible part of the client area, else 0. Always
// 0 in full screen mode.
int32_t outsidewindow(int32_t x, int32_t y);

// Display set-up: 1 when ready, 0 after a failure (message shown, everything released).
int32_t initdirectdraw(int32_t width, int32_t height, int32_t bits);
// Closes the video layer; safe in any state and more than once.
void releasedirectdraw();
// Number of display modes (enumerated once per process); list set to modelist. 0 and list
// left alone while ddobject is null.
int32_t getmodelist(const modeinfo** list);
// The enumeration callback: stores one mode, 1 to go on while fewer than 256 are stored.
int32_t modecallback(const ddsurfacedesc* description, void* context);
void makemodeinfo(int32_t width, int32_t height, const ddpixelformat& format, modeinfo* info);
// The default palette for 32-bit frames on an 8-bit display, into palettetable and
// palettelayout (full-screen or windowed layout by dispfullscreen).
void makedefaultpalette();
// Applies palettetable[first .. first + count - 1]: to palettelut when 8-bit frames are
// converted for a deeper display, else to ddpalette. The range is held within 0-255.
void updatepalette(int32_t first, int32_t count);
// The application's choice of its frame before the window exists (from appinit): stores the
// display settings that the video layer alone writes (base/displaysettings.h).
void choosedisplay(int32_t width, int32_t height, int32_t bits, int32_t fullscreen);
// Closes the layer, moves the main window for the new mode and opens the layer again.
int32_t changedisplay(int32_t width, int32_t height, int32_t bits, int32_t fullscreen);
// Shows the surface the desktop draws on (before a message box in full screen).
void fliptogdi();
dddc* getframedc();
int32_t releaseframedc();

// The frame. lockframe returns 1 with the frame's first row, pitch, width and height (also
// set as draw/'s drawing target when the frame has 32-bit pixels, else an empty target),
// or 0 with the outputs unchanged. Null outputs are allowed.
int32_t lockframe(uint8_t** base, int32_t* pitch, int32_t* width, int32_t* height);
// Ends drawing (and empties the drawing target); nothing when not locked.
void unlockframe();
// Shows the frame: flip in full screen, blit or conversion through the clip list windowed.
void presentframe();
// Fills the frame with value; 0 when the drawing surface was lost and could not be restored
// or a colour fill kept failing.
int32_t clearframe(uint32_t value);
// Suspends presentation (the frame moves to memory, input devices let go) or resumes it.
void togglesuspend();
// Windowed re-size of the drawing area to the new client size: re-creates backsurface and
// re-sizes memframe keeping its top-left picture (new columns and rows zero). Out of memory
// keeps the old frame and size and re-creates backsurface at the old size. Returns 1 when
// the new size took effect, 0 otherwise.
int32_t resizeframe(int32_t width, int32_t height);

// Converts a block of the application's frame (dispbits: 8 or 32) into desttype (8, 15, 16,
// 24, 32). May read up to 16 bytes past a source row; writes only inside the block.
void convertframe(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                  uint8_t* destination, int32_t desttype, int32_t destpitch);
