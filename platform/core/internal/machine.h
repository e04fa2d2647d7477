// Internal: how a backend plugs into the window core. A backend fills a winmachineops table
// (designated initialisers, in its own folder); the core calls the table of the machine the
// platform setup chose. Machine events are the one form in which both machines report.
#pragma once
#include "platform/core/internal/winstate.h"

#include <cstdint>

enum winmachineeventkind : int32_t {
    WINEVENT_KEY,         // keycode (set-1 + 128 extended; 0 none), down, character, altgr
    WINEVENT_TEXT,        // character
    WINEVENT_FOCUS,       // down: 1 gained, 0 lost
    WINEVENT_RESIZE,      // width, height of the client area
    WINEVENT_MINIMISE,    //
    WINEVENT_RESTORE,     //
    WINEVENT_CLOSE,       // the frame's close button
    WINEVENT_EXPOSE,      //
    WINEVENT_MOVE,        // x, y: screen position of the client origin
    WINEVENT_MOUSEMOVE,   // x, y client position; dx, dy relative counts
    WINEVENT_MOUSEWHEEL,  // dx: notches, positive forward
    WINEVENT_MOUSEBUTTON, // button, down
};

struct winmachineevent {
    winmachineeventkind kind;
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
void winhandlemachineevent(const winmachineevent* event);

// What a machine does for the core.
struct winmachineops {
    // Makes the machine's window for a new window record. 1, or 0 when it cannot.
    int32_t (*openwindow)(platformwindow* window);
    void (*closewindow)(platformwindow* window);
    // The window's visibility, iconic state, style, position or size changed.
    void (*updatewindow)(platformwindow* window);
    // Takes the next machine event. 1, or 0 when none can be taken now.
    int32_t (*nextevent)(winmachineevent* out);
    // 1 when an event can be taken now.
    int32_t (*hasevent)();
    // Called by waitmessage when nothing can be taken: returns once an event may be waiting.
    void (*waitevent)();
    // Shows a picture of 0x00RRGGBB words for window: its client area, or with fullscreen 1
    // the whole emulated screen, scaled to the machine's screen.
    void (*present)(platformwindow* window, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t fullscreen);
    void (*screensize)(int32_t* width, int32_t* height);
    // The desktop's usable area: the screen less the panels and docks the desktop keeps, its
    // top-left corner on the screen and its size.
    void (*usablearea)(point32* origin, int32_t* width, int32_t* height);
    void (*getcursor)(point32* point);
    void (*setcursor)(int32_t x, int32_t y);
    void (*relativemouse)(int32_t on);
    // Shows a message box. 1 when shown, 0 when the machine cannot (the core then prints it).
    int32_t (*messagebox)(platformwindow* owner, const char* text, const char* caption);
};
extern const winmachineops winsdlmachine;
extern const winmachineops winheadlessmachine;
// The table of the machine the platform setup chose (sysplatformsetup().machine).
const winmachineops& winactivemachine();
