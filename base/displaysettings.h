// Display settings, read by the shell, the video and input layers and the application. Two
// writers, one per global: the application's start-up hook (shell/apphooks.h) writes the
// title, the sizable flag and the zoom; the video layer writes the frame's size, depth and
// mode (the application chooses them through choosedisplay, video/video.h, before the window
// exists; the video layer changes them with the display). Tests arrange them as they need.
#pragma once
#include <cstdint>

extern const char* apptitle;   // window class name and caption
extern int32_t dispsizable;    // 1: sizable window; 0: fixed frame (windowed mode only)
extern int32_t dispwidth;      // width of the application's frame in pixels
extern int32_t dispheight;     // height in pixels
extern int32_t dispbits;       // bits per pixel of the application's frame
extern int32_t dispfullscreen; // 1: full screen; 0: a window on the desktop
// Each frame pixel shown as an N x N block on the real display (windowed: the window is N
// times the frame; full screen scales by the largest whole number that fits anyway), 1 to 8;
// DISPZOOM_AUTO: the largest N whose window fits in 90% of the screen's width and height.
extern int32_t dispzoom;
constexpr int32_t DISPZOOM_AUTO = 0;
