// Internal: the window core's state (class and window tables, the foreground window) and the
// helpers its files, its backends and its test controls share.
#pragma once
#include "platform/core/wintypes.h"

#include <array>
#include <cstdint>

constexpr int32_t WIN_MAXCLASSES = 16;
constexpr int32_t WIN_MAXWINDOWS = 8;
constexpr int32_t WIN_MAXNAME = 256; // class names and titles, terminator included

struct winclassrecord {
    int32_t inuse;
    uint32_t style;
    windowprocedure procedure;
    instancehandle instance;
    int32_t iconid, cursorid;
    std::array<char, WIN_MAXNAME> name;
};
extern std::array<winclassrecord, WIN_MAXCLASSES> winclasstable;
// The class of that name registered by instance, else by any instance; null when none.
const winclassrecord* winlookupclass(const char* name, instancehandle instance);

// The record behind a windowhandle.
struct platformwindow {
    int32_t inuse;
    windowprocedure procedure;
    instancehandle instance;
    std::array<char, WIN_MAXNAME> title;
    uint32_t style, exstyle;
    int32_t x, y, width, height; // outer rectangle in screen coordinates
    int32_t visible, iconic;
    int32_t needpaint, neederase;
    int32_t destroying;
    void* machine; // the machine's window (SDL_Window*), null headless
};
extern std::array<platformwindow, WIN_MAXWINDOWS> winwindowtable;
// The window with the focus, or null.
extern windowhandle winforeground;
// The zoom of the real display (winsetzoom).
extern int32_t winzoomfactor;

// Window positions and sizes are kept in ranges whose sums with frames, client points and
// each other stay far inside 32 bits: positions within +-2^28, outer sizes 0 to 32767 (the
// largest WM_SIZE can carry as a signed 16-bit word).
constexpr int32_t WIN_MAXPOSITION = 1 << 28;
constexpr int32_t WIN_MAXSIZE = 32767;
inline int32_t winclampposition(int64_t v) {
    return static_cast<int32_t>(v < -WIN_MAXPOSITION  ? -WIN_MAXPOSITION
                                : v > WIN_MAXPOSITION ? WIN_MAXPOSITION
                                                      : v);
}
inline int32_t winclampsize(int64_t v) {
    return static_cast<int32_t>(v < 0 ? 0 : v > WIN_MAXSIZE ? WIN_MAXSIZE : v);
}
// A sum worked out in 64 bits, brought back into the 32-bit range.
inline int32_t winsaturate32(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// 1 when window points at a live entry of winwindowtable.
int32_t winlivewindow(windowhandle window);
// What the frame of a window of this style adds on each side.
struct winframeinsets {
    int32_t left, top, right, bottom;
};
winframeinsets winframefor(uint32_t style);
void winclientsize(const platformwindow* window, int32_t* width, int32_t* height);
// Screen position of the client origin.
point32 winclientorigin(const platformwindow* window);

// Activation: the window becomes the foreground window (WM_ACTIVATEAPP 1 when the process had
// none; else, when another of our windows had it, the input hooks are told of the focus loss
// and that window gets WM_ACTIVATE 0; then WM_ACTIVATE 1), or stops being it (input hooks
// told, WM_ACTIVATE 0, WM_ACTIVATEAPP 0).
void winactivate(windowhandle window);
void windeactivate(windowhandle window);
// Machine changes of a window's state, with their WM_SIZE and repaint.
void winmachineminimised(windowhandle window);
void winmachinerestored(windowhandle window);
void winmachineresized(windowhandle window, int32_t clientwidth, int32_t clientheight);
void winmachinemoved(windowhandle window, int32_t clientx, int32_t clienty);
// Forgets which keys and mouse buttons are held (after the focus went away).
void winclearkeystate();
// Queues a message made from a machine event, character included. 1, or 0 when the queue is
// full. (Machine events become messages only once the queue has been emptied, so they wait in
// the machine's own queue rather than flooding this one.)
int32_t winpostmachinemessage(const windowmessage* msg);
// Drops posted messages addressed to window.
void winpurgemessages(windowhandle window);
// Forgets the message queue, the quit request and the key state.
void winresetqueue();
// Milliseconds for message times and input hook stamps: the kernel's tick count.
uint32_t wintimems();
