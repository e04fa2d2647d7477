// Changing the display, showing the desktop's surface, and device contexts on the frame.
#include "video/video.h"
#include "video/videointernal.h"

// Records a display choice for a later set-up, or tears the current display down and rebuilds it
// at once around a restyled window. The device context pair works on backsurface and shares
// surfacedc, so one context must be released before another is fetched.
void choosedisplay(int32_t width, int32_t height, int32_t bits, int32_t fullscreen) {
    dispwidth = width;
    dispheight = height;
    dispbits = bits;
    dispfullscreen = fullscreen;
}

int32_t changedisplay(int32_t width, int32_t height, int32_t bits, int32_t fullscreen) {
    releasedirectdraw();
    showwindow(mainwindow, SW_HIDE);
    const int32_t screenwidth = getsystemmetrics(SM_CXSCREEN);
    const int32_t screenheight = getsystemmetrics(SM_CYSCREEN);
    if (fullscreen != 0) {
        setwindowlong(mainwindow, GWL_EXSTYLE, static_cast<int32_t>(WS_EX_TOPMOST));
        setwindowlong(mainwindow, GWL_STYLE, static_cast<int32_t>(WS_POPUP));
        movewindow(mainwindow, 0, 0, screenwidth, screenheight, 0);
    } else {
        setwindowlong(mainwindow, GWL_EXSTYLE, 0);
        setwindowlong(mainwindow, GWL_STYLE, static_cast<int32_t>(windowstyle));
        // Centres the bordered window: a 1024 screen, 8 of border and 640 of width give x = 188.
        const int32_t x = (screenwidth - borderwidth - width) >> 1;
        const int32_t y = (screenheight - borderheight - height) >> 1;
        movewindow(mainwindow, x, y, width + borderwidth, height + borderheight, 0);
    }
    showwindow(mainwindow, SW_SHOWNORMAL);
    // Must precede initdirectdraw, which reads it to choose between full screen and a window.
    dispfullscreen = fullscreen;
    return initdirectdraw(width, height, bits);
}

void fliptogdi() {
    // The object is null after a release or failed set-up.
    if (ddobject != nullptr) {
        ddfliptogdisurface(ddobject);
    }
}

dddc* getframedc() {
    ddgetdc(backsurface, &surfacedc);
    return surfacedc;
}

int32_t releaseframedc() {
    return ddreleasedc(backsurface, surfacedc);
}
