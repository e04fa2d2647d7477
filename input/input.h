// Keyboard and mouse through the platform's input service: the input object, the two buffered
// devices, the per-key state arrays, and the mouse services offered to applications (a
// smoothed motion poll, button bytes, handing the mouse back to the desktop). Main thread
// only.
#pragma once
#include "input/acquire.h"
#include "input/modifiers.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>

// Records taken from a device by one poll.
constexpr uint32_t INPUTRECORDS = 64;

// ---- Keyboard (and the input object) ----

// The input object; null until initdirectinput, and after closedirectinput.
extern diobject* inputobject;
// The keyboard device; null until initkeyboard, and after closekeyboard.
extern didevice* keyboarddevice;
// By key code (set-1 scan code, plus 128 for extended keys). keyheld: 1 while down. keyhit: 3
// when the key goes down, bit 0 cleared when it goes up (2: pressed and released again). The
// shell clears both at start-up; nothing else clears keyhit.
extern std::array<uint8_t, 256> keyheld;
extern std::array<uint8_t, 256> keyhit;
// Receives the keyboard's records on each poll.
extern std::array<diobjectdata, INPUTRECORDS> keyboardrecords;

// 1 on success, 0 after showing "initdirectinput failed: %08lx\n". window is not used.
int32_t initdirectinput(windowhandle window);
// Releases the input object if it exists. Safe in any state.
void closedirectinput();
// Creates, sets up and (with keyboardacquire) acquires the keyboard for window. 1 on success,
// 0 after showing "initdirectinput(keyboard) failed: %08lx\n"; no device is left behind.
int32_t initkeyboard(windowhandle window);
// Unacquires and releases the keyboard if it exists. Safe in any state.
void closekeyboard();
// Drains the keyboard's records into keyheld and keyhit; acquires again after lost input.
void readkeyboard();

// ---- Mouse ----

// Called once with the client position of the first mouse move over the active window after
// releasemouse.
using mousecallbackroutine = void (*)(int32_t x, int32_t y);

// The mouse device; null until initmouse, and after closemouse.
extern didevice* mousedevice;
// Bit k set while button k (0-3) is down; 0 whenever the device is acquired.
extern int32_t mousebuttons;
// 0-3: buttons, 3 when pressed and ANDed with 2 when released. 6: 2 after a forward wheel
// notch, 7: 2 after a backward one. Nothing in the shell clears an entry.
extern std::array<uint8_t, 8> mousehit;
// Not 0: readmouse spreads the motion evenly over frames.
extern int32_t mousesmooth;
// Armed by releasemouse; the window procedure calls and clears it.
extern mousecallbackroutine mousecallback;
// The smoother: estimated report interval (ms), the sum and number of accepted intervals, the
// stamp of the latest report group (-1 after a button record or lost records) and of the
// three groups before it (newest first), motion time and motion not yet delivered, and the
// time of the previous poll (seconds).
extern float mouseinterval;
extern int32_t mousespan;
extern int32_t mousesamples;
extern int32_t mousestamp;
extern std::array<int32_t, 3> mousehistory;
extern float mousebacklog;
extern float mouseremx;
extern float mouseremy;
extern double mouselasttime;
// Receives the mouse's records on each poll.
extern std::array<diobjectdata, INPUTRECORDS> mouserecords;

// Creates and sets up the exclusive mouse for window, acquires it with mouseacquire, resets
// the smoother. 1 on success, 0 after showing "initdirectinput(mouse) failed: %08lx\n".
int32_t initmouse(windowhandle window);
// Unacquires and releases the mouse if it exists. Safe in any state.
void closemouse();
// Motion to apply now (mouse counts) and the held buttons. All three 0 while mouseacquire is
// 0 or no mouse exists.
void readmouse(float* x, float* y, int32_t* buttons);
// Windowed mode only: gives the mouse to the desktop cursor at client point (x, y) and arms
// callback for the moment it comes back over the window.
void releasemouse(mousecallbackroutine callback, int32_t x, int32_t y);
