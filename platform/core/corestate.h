// Internal state of the window core: the class and window tables, the foreground window, the
// machine event record that both machines produce, and the table of machine operations.
#pragma once
#include "platform/core/wintypes.h"

#include <array>
#include <cstdint>

constexpr int32_t MAXCLASSES = 16;
constexpr int32_t MAXWINDOWS = 8;
constexpr int32_t MAXNAME = 256; // class names and titles, terminator included

struct classrecord {
    int32_t inuse;
    uint32_t style;
    windowprocedure procedure;
    instancehandle instance;
    int32_t iconid, cursorid;
    char name[MAXNAME];
};
extern std::array<classrecord, MAXCLASSES> classtable;
// The class of that name registered by instance, else by any instance; null when none.
const classrecord* lookupclass(const char* name, instancehandle instance);

struct platformwindow {
    int32_t inuse;
    windowprocedure procedure;
    instancehandle instance;
    char title[MAXNAME];
    uint32_t style, exstyle;
    int32_t x, y, width, height; // outer rectangle in screen coordinates
    int32_t visible, iconic;
    int32_t needpaint, neederase;
    int32_t destroying;
    void* machine; // the machine's window (SDL_Window*), null headless
};
extern std::array<platformwindow, MAXWINDOWS> windowtable;
extern windowhandle foregroundwindow;
extern int32_t corebackend;

// Window positions and sizes are kept in ranges whose sums with frames, client points and
// each other stay far inside 32 bits: positions within +-2^28, outer sizes 0 to 32767 (the
// largest WM_SIZE can carry as a signed 16-bit word).
constexpr int32_t MAXWINDOWPOSITION = 1 << 28;
constexpr int32_t MAXWINDOWSIZE = 32767;
inline int32_t clampposition(int64_t v) {
    return (int32_t)(v < -MAXWINDOWPOSITION  ? -MAXWINDOWPOSITION
                     : v > MAXWINDOWPOSITION ? MAXWINDOWPOSITION
                                             : v);
}
inline int32_t clampsize(int64_t v) {
    return (int32_t)(v < 0 ? 0 : v > MAXWINDOWSIZE ? MAXWINDOWSIZE : v);
}
// A sum worked out in 64 bits, brought back into the 32-bit range.
inline int32_t saturate32(int64_t v) {
    return (int32_t)(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// 1 when window points at a live entry of windowtable.
int32_t livewindow(windowhandle window);
// What the frame of a window of this style adds on each side.
struct frameinsets {
    int32_t left, top, right, bottom;
};
frameinsets framefor(uint32_t style);
void clientsize(const platformwindow* window, int32_t* width, int32_t* height);
// Screen position of the client origin.
point32 clientorigin(const platformwindow* window);

// Activation: the window becomes the foreground window (WM_ACTIVATEAPP 1 when the process had
// none; else, when another of our windows had it, the input hooks are told of the focus loss
// and that window gets WM_ACTIVATE 0; then WM_ACTIVATE 1), or stops being it (input hooks
// told, WM_ACTIVATE 0, WM_ACTIVATEAPP 0).
void activatewindow(windowhandle window);
void deactivatewindow(windowhandle window);
// Machine changes of a window's state, with their WM_SIZE and repaint.
void machineminimised(windowhandle window);
void machinerestored(windowhandle window);
void machineresized(windowhandle window, int32_t clientwidth, int32_t clientheight);
void machinemoved(windowhandle window, int32_t clientx, int32_t clienty);
// Forgets which keys are held (after the focus went away).
void clearkeystate();
// Queues a message made from a machine event, character included. 1, or 0 when the queue is
// full. (Machine events become messages only once the queue has been emptied, so they wait in
// the machine's own queue rather than flooding this one.)
int32_t postmachinemessage(const windowmessage* msg);
// Drops posted messages addressed to window.
void purgemessages(windowhandle window);
// Forgets the message queue, the quit request and the key state.
void resetqueue();
// Milliseconds for message times and input hook stamps: the kernel's tick count.
uint32_t coretimems();

// One event of the machine, in a form shared by SDL and the headless script.
enum machineeventkind : int32_t {
    MACHINE_KEY,         // keycode (set-1 + 128 extended; 0 none), down, character, altgr
    MACHINE_TEXT,        // character
    MACHINE_FOCUS,       // down: 1 gained, 0 lost
    MACHINE_RESIZE,      // width, height of the client area
    MACHINE_MINIMISE,    //
    MACHINE_RESTORE,     //
    MACHINE_CLOSE,       // the frame's close button
    MACHINE_EXPOSE,      //
    MACHINE_MOVE,        // x, y: screen position of the client origin
    MACHINE_MOUSEMOVE,   // x, y client position; dx, dy relative counts
    MACHINE_MOUSEWHEEL,  // dx: notches, positive forward
    MACHINE_MOUSEBUTTON, // button, down
};
struct machineevent {
    machineeventkind kind;
    windowhandle window;
    uint32_t timems; // when it happened, on the core's clock
    uint32_t keycode;
    int32_t down;
    uint32_t character;
    int32_t x, y, dx, dy;
    int32_t button;
    int32_t width, height;
    int32_t altgr; // the key is right Alt acting as AltGr: it counts as Ctrl and Alt
};
// Turns one machine event into messages, sent or posted, and input hook calls.
void handlemachineevent(const machineevent* event);

// What a machine does for the core.
struct machineops {
    // Makes the machine's window for a new window record. 1, or 0 when it cannot.
    int32_t (*openwindow)(platformwindow* window);
    void (*closewindow)(platformwindow* window);
    // The window's visibility, iconic state, style, position or size changed.
    void (*updatewindow)(platformwindow* window);
    // Takes the next machine event. 1, or 0 when none is waiting.
    int32_t (*nextevent)(machineevent* out);
    // 1 when an event is waiting.
    int32_t (*hasevent)();
    // Sleeps until an event may be waiting.
    void (*waitevent)();
    // Shows a picture of 0x00RRGGBB words for window: its client area, or with fullscreen 1
    // the whole emulated screen, scaled to the machine's screen.
    void (*present)(platformwindow* window, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t fullscreen);
    void (*screensize)(int32_t* width, int32_t* height);
    void (*getcursor)(point32* point);
    void (*setcursor)(int32_t x, int32_t y);
    void (*relativemouse)(int32_t on);
    // Shows a message box. 1 when shown, 0 when the machine cannot (the core then prints it).
    int32_t (*messagebox)(platformwindow* owner, const char* text, const char* caption);
};
extern const machineops sdlmachine;
extern const machineops headlessmachine;
const machineops& activemachine();
