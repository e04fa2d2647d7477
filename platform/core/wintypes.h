// Handles, records and constants of our window services, shared by every platform service
// and by the shell above it.
//
// The window core keeps windows, their classes and one message queue. Everything runs on the
// thread that creates the windows; the queue takes posts from that thread only.
//
// Outer and client sizes: a window's position and size are those of its outer rectangle,
// frame included. The frame is fixed by the style: a sizable frame (WS_THICKFRAME) is 4 pixels
// on each side, a fixed caption frame 3; a caption (WS_CAPTION) adds 19 pixels at the top. So
// WS_OVERLAPPEDWINDOW adds 8 x 27 to the client size, a caption window without the sizable
// frame 6 x 25, a WS_POPUP window nothing. The real window on the machine is exactly the client
// area (the machine's window manager draws its own decoration), placed with its client origin
// where our frame would put it.
//
// The machine under the window services is the one the platform setup chose
// (platform/kernel/syssetup.h): SDL, a real display, or headless. Test controls of the headless
// machine are in platform/core/testing/coretesting.h.
#pragma once
#include "platform/kernel/sysfault.h"
#include "platform/kernel/syssetup.h"

#include <cstdint>

struct platformwindow;
using windowhandle = platformwindow*;
struct platforminstance;
using instancehandle = platforminstance*;

// The machine the window services run on: SYSMACHINE_SDL or SYSMACHINE_HEADLESS (syssetup.h).
int32_t winmachine();

// The process's instance: one per process, the same from every call and thread, never null.
// The program's entry hands it on to the code that registers its window class and creates its
// window.
instancehandle wingetinstance();

// Fault points of the window core (platform/kernel/sysfault.h): an armed point makes the
// operation fail before it changes anything.
constexpr int32_t WINFAULT_REGISTERCLASS = SYSFAULT_COREBASE + 0; // registerwindowclass gives 0
constexpr int32_t WINFAULT_CREATEWINDOW = SYSFAULT_COREBASE + 1;  // createwindow gives null

struct point32 {
    int32_t x, y;
};

// Right and bottom are exclusive.
struct rect32 {
    int32_t left, top, right, bottom;
};

// Message box flags and results.
constexpr uint32_t MB_OK = 0x00000000;
constexpr int32_t IDOK = 1;

// Shows a message box with an OK button and waits until it is closed. owner may be null.
// Without a display the text goes to stderr as "caption: text".
int32_t messagebox(windowhandle owner, const char* text, const char* caption, uint32_t flags);

// Window queries the other services rely on (implemented by the window core).
// Client area of the window in client coordinates: (0, 0, width, height). 0 on failure.
int32_t getclientrect(windowhandle window, rect32* rect);
// Turns a client point of the window into screen coordinates (held within the 32-bit range).
// 0 on failure.
int32_t clienttoscreen(windowhandle window, point32* point);
// The window that has the keyboard focus, or null.
windowhandle getforegroundwindow();
// 1 while the window is minimised.
int32_t isiconic(windowhandle window);
// Size of the machine's own screen, whatever display mode the display service emulates.
void machinescreensize(int32_t* width, int32_t* height);
// The part of that screen the desktop leaves to windows (less its panels), counted the same
// way: its top-left corner (below a panel at the top) and its size.
void machineusablearea(point32* origin, int32_t* width, int32_t* height);
// Relative mouse mode for an exclusive mouse: the cursor is hidden and held in the window.
void setrelativemouse(int32_t on);
// Zoom of the real display: each window pixel is shown as a zoom x zoom block, and the
// machine's screen, window places and sizes and the mouse are counted in window pixels (the
// real ones divided by zoom). 1 to WIN_MAXZOOM, others are held to that range; 1 at start.
// Set it before the first window is made and before the screen size is first asked. Full
// screen shows the picture at the largest whole scale that fits, whatever the zoom. The
// headless machine has no real pixels and ignores it.
constexpr int32_t WIN_MAXZOOM = 8;
void winsetzoom(int32_t zoom);
int32_t winzoom();

// Messages.
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_NCPAINT = 0x0085;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_DEADCHAR = 0x0103;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;

// WM_SIZE wParam; lParam is client width | height << 16.
constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;
constexpr uint32_t SIZE_MAXHIDE = 4;
// WM_ACTIVATE wParam, low word; the high word is 1 while the window is minimised.
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
// WM_SYSCOMMAND wParam (the low four bits are ignored when comparing).
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t SC_HOTKEY = 0xF150;
// WM_MOUSEWHEEL: the high word of wParam is the signed distance, this much per notch.
constexpr int32_t WHEEL_DELTA = 120;

// Key message lParam: repeat count 1 in bits 0-15, PC set-1 scan code in bits 16-23, and:
constexpr uint32_t KEYFLAG_EXTENDED = 0x01000000; // extended key (E0 prefix)
constexpr uint32_t KEYFLAG_ALT = 0x20000000;      // an Alt key is held
constexpr uint32_t KEYFLAG_PREVIOUS = 0x40000000; // the key was down before (repeat, key-up)
constexpr uint32_t KEYFLAG_UP = 0x80000000;       // the key is going up
// Key message wParam is our virtual-key code: the key code itself (set-1 scan code, plus 128
// for extended keys), so every real key has 0 < code < 255. A key the machine reports without
// a set-1 code comes with scan code 0 in lParam and VK_NOCODE (255) in wParam, the code a
// window procedure passes on to default handling; the input devices do not see it.
constexpr uint32_t VK_NOCODE = 255;

// Window styles.
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
// setwindowlong / getwindowlong indices.
constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;

// Show commands.
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_SHOWNOACTIVATE = 4;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_SHOWMINNOACTIVE = 7;
constexpr int32_t SW_SHOWNA = 8;
constexpr int32_t SW_RESTORE = 9;
constexpr int32_t SW_SHOWDEFAULT = 10;

// getsystemmetrics indices.
constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;

// Class styles, and the resource number of the standard icon and arrow cursor.
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr int32_t IDI_APPLICATION = 32512;
constexpr int32_t IDC_ARROW = 32512;

// peekmessage flags.
constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;

// Handles one message for a window and returns its result.
using windowprocedure = int32_t (*)(windowhandle window, uint32_t message, uint32_t wparam,
                                    int32_t lparam);

struct windowclass {
    uint32_t style;
    windowprocedure procedure;
    instancehandle instance;
    int32_t iconid;   // resource number of the icon (kept, not shown)
    int32_t cursorid; // IDC_ARROW (kept; the machine's arrow is used)
    const char* classname;
};

// Registers a window class. Returns its number (above 0), or 0 when the record, procedure or
// name is missing, the name is longer than 255 characters, the name is already registered
// for that instance, the table (16 classes) is full, or WINFAULT_REGISTERCLASS is armed.
int32_t registerwindowclass(const windowclass* cls);
// Forgets a class. 1 when found, else 0. Windows made from it keep their procedure.
int32_t unregisterwindowclass(const char* classname, instancehandle instance);

// Creates a hidden window of a registered class with its outer rectangle (x, y, width,
// height). Positions are held within +-2^28 and sizes within 0 to 32767. Null when the class is
// unknown, the table (8 windows) is full, the machine has no display (the reason goes to stderr
// once), or WINFAULT_CREATEWINDOW is armed; nothing is sent to the procedure then.
windowhandle createwindow(uint32_t exstyle, const char* classname, const char* title,
                          uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                          instancehandle instance);
// Deactivates the window if it had the focus (WM_ACTIVATE, WM_ACTIVATEAPP with 0), sends
// WM_DESTROY, drops its queued messages and frees it. 1, or 0 for an unknown window.
int32_t destroywindow(windowhandle window);
// 1 while window is a live window.
int32_t iswindow(windowhandle window);
// Shows, hides, minimises or restores the window (SW_...). Showing a hidden window activates
// it (unless the command says not to) and sends WM_SIZE; minimising sends WM_SIZE with
// SIZE_MINIMIZED. Returns 1 when the window was visible before, else 0.
int32_t showwindow(windowhandle window, int32_t command);
// Sends WM_PAINT at once (after WM_ERASEBKGND when erasing was asked) if the window is
// invalid. 1, or 0 for an unknown window.
int32_t updatewindow(windowhandle window);
// Marks the whole window for repainting (rect is ignored: the whole client area is invalid);
// WM_PAINT is then generated when the queue is otherwise empty, preceded by a sent
// WM_ERASEBKGND when erase is not 0. 1, or 0 for an unknown window.
int32_t invalidaterect(windowhandle window, const rect32* rect, int32_t erase);
// Style (GWL_STYLE) or extended style (GWL_EXSTYLE). setwindowlong returns the previous
// value, getwindowlong the current one; both 0 for an unknown window or index.
int32_t setwindowlong(windowhandle window, int32_t index, int32_t value);
int32_t getwindowlong(windowhandle window, int32_t index);
// Moves the window to the outer rectangle (x, y, width, height; held in the ranges of
// createwindow) and sends WM_SIZE with the new client size; repaint not 0 also invalidates it. 1,
// or 0 for an unknown window.
int32_t movewindow(windowhandle window, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t repaint);
// Outer rectangle in screen coordinates. 0 on failure.
int32_t getwindowrect(windowhandle window, rect32* rect);
// The active window (the one with the focus; the same as getforegroundwindow), or null.
windowhandle getactivewindow();
// SM_CXSCREEN / SM_CYSCREEN: the display service's screen when it is registered, else the
// machine's. 0 for any other index.
int32_t getsystemmetrics(int32_t index);
// Cursor position in screen coordinates. 1, or 0 when point is null.
int32_t getcursorpos(point32* point);
int32_t setcursorpos(int32_t x, int32_t y);

// One message. character is for translatemessage: the character the key of a key-down
// produced, 0 when none (set by the core on the key messages it makes).
struct windowmessage {
    windowhandle window; // null for a message to the thread (WM_QUIT, posts to no window)
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
    uint32_t time; // milliseconds of the core's clock when the message was made
    uint32_t character;
};

// Queues a message (null window: a thread message). 1, or 0 when the window is unknown or
// the queue (1024 messages) is full.
int32_t postmessage(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam);
// WM_QUIT with code as wParam comes out of peekmessage once the posted messages before it are
// taken, ahead of machine events and paints.
void postquitmessage(int32_t code);
// Takes the next message for window (null: any window and thread messages) into out. Order:
// posted messages, the quit message, machine events (turned into messages one at a time;
// sent messages such as WM_SIZE and WM_ACTIVATE reach their procedure during this call), then
// WM_PAINT for an invalid window. flags PM_REMOVE removes it. 1 when a message was taken,
// else 0. The first call after a quit signal (sysquitsignal, syskernel.h) posts WM_CLOSE to
// every window first, as their close buttons would.
int32_t peekmessage(windowmessage* out, windowhandle window, uint32_t flags);
// For WM_KEYDOWN / WM_SYSKEYDOWN that produced a character, places WM_CHAR / WM_SYSCHAR (same
// window and lParam, wParam the character) at the head of the queue, so that it is the next
// message taken. 1 when it did, else 0.
int32_t translatemessage(const windowmessage* msg);
// Calls the window's procedure with the message. Its result, or 0 for a thread message or an
// unknown window.
int32_t dispatchmessage(const windowmessage* msg);
// Calls the window's procedure at once. Its result, or 0 for an unknown window.
int32_t sendmessage(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam);
// Waits until a message can be taken: returns at once when one can or a quit signal came;
// else the SDL machine sleeps until a machine event or a quit signal arrives, and the headless
// machine releases the next part of its script (see the wait markers of
// platform/core/testing/coretesting.h).
void waitmessage();
// Default handling: WM_CLOSE destroys the window; Alt+F4 as WM_SYSKEYDOWN sends WM_SYSCOMMAND
// SC_CLOSE, which sends WM_CLOSE; WM_PAINT and WM_NCPAINT validate; everything else 0.
int32_t defaultwindowproc(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam);
