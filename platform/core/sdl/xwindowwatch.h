// Windows that another program destroys (xdotool windowclose, a window manager's kill) on the
// X11 video driver. The X server then answers every request on such a window with an error,
// which Xlib's default handler prints and ends the process with. Those errors are taken here,
// as is the server's DestroyNotify, and the window is reported gone once, so that the machine
// can close it as if its user had.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>

// After SDL's video started: on the X11 driver, takes the errors about watched windows and
// asks SDL for the server's own events (SDL_SYSWMEVENT). Nothing on other drivers.
void xwatchstart();
constexpr int32_t WATCHSLOTS = 64; // window slots, at least the core's

// Watches the new window of a window slot (slot below WATCHSLOTS). An earlier window stays
// known, so that the errors of its teardown are still taken, but is no longer reported.
void xwatchwindow(int32_t slot, SDL_Window* window);
// The slot's window is being closed by the program itself: it is no longer reported.
void xwatchforget(int32_t slot);
// Looks at one of SDL's events for the server's DestroyNotify of a watched window.
void xwatchevent(const SDL_Event& event);
// The slot of a window destroyed from outside that was not reported yet, now reported; -1 when
// there is none.
int32_t xwatchtakegone();
// 1 when xwatchtakegone has a window to report.
int32_t xwatchhasgone();
