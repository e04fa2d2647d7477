// Test controls of the window core, linked only into test programs: the machine choice, and
// the headless machine's scripted machine events, virtual screen, captured picture and last
// message box.
#pragma once
#include "platform/core/wintypes.h"

#include <cstdint>

// Result of a control refused in the state the core is in (a window exists, the script is
// full, an unknown machine).
constexpr int32_t WINERR_BADSTATE = -1;

// Chooses the machine (SYSMACHINE_SDL or SYSMACHINE_HEADLESS) through the platform setup,
// keeping its other choices and applying its clock choice (the headless machine then runs on
// the manual clock unless the setup says otherwise). Only while no window exists. 0, or
// WINERR_BADSTATE. Test programs normally choose once, with QUORVEX_PLATFORM or
// syssetplatform at their start; this is for a program that needs both machines.
int32_t winusemachine(int32_t machine);

// Headless only: forgets every window (without messages), class, queued message, script
// entry, picture and message box, and sets the screen back to 1024 x 768, the relative
// mouse off and the clock to 0. The hook tables of platformhooks.h are left alone.
void resetheadless();
// Size of the headless machine's screen (machinescreensize), all of it usable until
// setheadlessusablearea says otherwise. Sizes below 1 are ignored.
void setheadlessscreensize(int32_t width, int32_t height);
// The headless desktop's usable area (machineusablearea): its top-left corner and size, held
// within the screen; as if panels took the rest. Sizes below 1 and negative corners are ignored.
void setheadlessusablearea(int32_t x, int32_t y, int32_t width, int32_t height);

// Scripted machine events. They wait in a script of 256 entries and are turned into messages
// by peekmessage exactly as the SDL machine's events are, stamped with the core's time at the
// moment they were scripted. Each returns 0, or WINERR_BADSTATE when the script is full. A
// null or dead window drops the event when it is taken.
// A key goes down or up: set-1 scan code (1-127; 0 for a key without a set-1 code), extended 1
// for E0 keys, and the character it types on key-down (0 none). A down while the key is held
// is an automatic repeat.
int32_t scriptkey(windowhandle window, uint32_t scancode, int32_t extended, int32_t down,
                  uint32_t character);
// Right Alt acting as AltGr goes down or up: while held it counts as Ctrl and Alt.
int32_t scriptaltgr(windowhandle window, int32_t down);
// Text without a key (a composed character): becomes WM_CHAR.
int32_t scripttext(windowhandle window, uint32_t character);
// The window gains (1) or loses (0) the focus.
int32_t scriptfocus(windowhandle window, int32_t gained);
// The user re-sized the client area.
int32_t scriptresize(windowhandle window, int32_t clientwidth, int32_t clientheight);
int32_t scriptminimise(windowhandle window);
int32_t scriptrestore(windowhandle window);
// The close button of the frame.
int32_t scriptclosebutton(windowhandle window);
// Part of the window must be drawn again.
int32_t scriptexpose(windowhandle window);
// The user moved the window: (x, y) is the new screen position of the client origin.
int32_t scriptmove(windowhandle window, int32_t x, int32_t y);
// Mouse at client point (x, y), having moved by (dx, dy) counts.
int32_t scriptmousemove(windowhandle window, int32_t x, int32_t y, int32_t dx, int32_t dy);
// Wheel notches, positive forward.
int32_t scriptmousewheel(windowhandle window, int32_t notches);
// Button 0 left, 1 right, 2 middle, 3 fourth.
int32_t scriptmousebutton(windowhandle window, int32_t button, int32_t down);
// Script entries not yet taken, wait markers included.
int32_t scriptpending();

// Waiting on the headless machine. A wait marker (scriptwait) holds back the script entries
// behind it: peekmessage takes entries only up to the first marker still in the script.
// waitmessage returns at once when a message can be taken (a posted message, the quit
// message, a scripted event ahead of any marker, a paint); otherwise it consumes the first
// marker, which releases the entries behind it up to the next marker, counts the wait
// (headlesswaits) and returns. With no marker left it sleeps 1 ms of real time, counts a
// starved wait (headlessstarvedwaits) and returns, so a loop that waits more often than the
// test planned neither spins hot nor hangs.
// To run an inactive main loop through N waits, script N times a marker followed by what that
// wait releases (the last of them a close), run the loop, then expect headlesswaits() == N and
// headlessstarvedwaits() == 0. Both counts start at 0 and go back to 0 on resetheadless.
// scriptwait returns 0, or WINERR_BADSTATE when the script is full.
int32_t scriptwait();
int32_t headlesswaits();
int32_t headlessstarvedwaits();

// The headless machine normally runs on the kernel's manual clock
// (platform/kernel/testing/kerneltesting.h), which resetheadless sets to 0. This sets it to ms
// milliseconds: the time messages and scripted events are stamped with from now on.
void setheadlesstime(uint32_t ms);

// The picture the headless machine showed last: the window's client area (or the whole
// emulated screen in full screen) as 0x00RRGGBB words, width words a row. count is the
// number of presentations so far; pixels is null before the first. Valid until the next
// presentation or reset.
struct headlesspicture {
    windowhandle window;
    int32_t width, height;
    int32_t fullscreen;
    int32_t count;
    const uint32_t* pixels;
};
void getheadlesspicture(headlesspicture* out);

// The last message box (texts cut at 4095 characters). count is the number shown so far.
struct headlessbox {
    windowhandle owner;
    const char* caption;
    const char* text;
    int32_t count;
};
void getheadlessmessagebox(headlessbox* out);

// 1 while relative mouse mode is on.
int32_t headlessrelativemouse();
