// Routes between the window core and the services built on it. The window core owns the
// machine (SDL or headless); the input and display services register here so that the core
// can hand them what the machine reports, and the backend can show what they hold.
// A null entry means the service is not there; the core then skips it.
#pragma once
#include <cstdint>

struct inputhooks {
    // A key went down (down 1) or up (down 0). keycode is the PC set-1 scan code, plus 128
    // for extended keys (the numbering the input devices deliver). time is in milliseconds.
    void (*key)(uint32_t keycode, int32_t down, uint32_t timems);
    // Relative mouse motion in counts.
    void (*mousemotion)(int32_t dx, int32_t dy, uint32_t timems);
    // Wheel motion: positive forward, in notches of 120.
    void (*mousewheel)(int32_t delta, uint32_t timems);
    // Button 0 left, 1 right, 2 middle, 3 fourth.
    void (*mousebutton)(int32_t button, int32_t down, uint32_t timems);
    // The window lost the foreground: acquired devices lose their input.
    void (*focuslost)();
};
extern inputhooks activeinputhooks;

struct displayhooks {
    // Copies the visible picture of screen area (x, y, width, height), clipped to the
    // screen, into out as 0x00RRGGBB words, outpitch bytes apart. Returns 0 when done.
    int32_t (*readscreen)(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out,
                          int32_t outpitch);
    // Size of the emulated screen (the display mode while one is set).
    void (*screensize)(int32_t* width, int32_t* height);
    // 1 while a full-screen display mode is set.
    int32_t (*fullscreen)();
};
extern displayhooks activedisplayhooks;

// Called by the display service whenever the visible picture changed (unlock or blit of the
// primary surface, flip); the backend then shows it. A picture above 8192 pixels on a side is
// not shown (said once on stderr).
void screenchanged();
