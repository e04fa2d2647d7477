// Display settings: chosen by the application's start-up hook (shell/apphooks.h) before the
// window exists, read by the shell and the video layer; the video layer may change the size
// and depth.
#pragma once
#include <cstdint>

extern const char* apptitle;   // window class name and caption
extern int32_t dispsizable;    // 1: sizable window; 0: fixed frame (windowed mode only)
extern int32_t dispwidth;      // width of the application's frame in pixels
extern int32_t dispheight;     // height in pixels
extern int32_t dispbits;       // bits per pixel of the application's frame
extern int32_t dispfullscreen; // 1: full screen; 0: a window on the desktop
