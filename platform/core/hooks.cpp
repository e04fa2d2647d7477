// The hook tables the input and display services register, and presentation of the visible
// picture when the display service reports a change.
#include "platform/core/corestate.h"
#include "platform/core/platformhooks.h"

#include <cstddef>
#include <vector>

inputhooks activeinputhooks{};
displayhooks activedisplayhooks{};

// Largest picture taken from the display service, per side.
constexpr int32_t MAXPRESENTSIDE = 16384;

static std::vector<uint32_t> presentbuffer;

// The window that shows the picture: the foreground window when visible, else the first
// visible one.
static windowhandle presentationwindow() {
    if (livewindow(foregroundwindow) && foregroundwindow->visible)
        return foregroundwindow;
    for (platformwindow& w : windowtable)
        if (w.inuse && w.visible)
            return &w;
    return nullptr;
}

void screenchanged() {
    windowhandle window = presentationwindow();
    if (!window || window->iconic || !activedisplayhooks.readscreen)
        return;
    const int32_t fullscreen =
        activedisplayhooks.fullscreen && activedisplayhooks.fullscreen() ? 1 : 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (fullscreen) {
        if (activedisplayhooks.screensize)
            activedisplayhooks.screensize(&width, &height);
        else
            machinescreensize(&width, &height);
    } else {
        clientsize(window, &width, &height);
        const point32 origin = clientorigin(window);
        x = origin.x;
        y = origin.y;
    }
    if (width <= 0 || height <= 0 || width > MAXPRESENTSIDE || height > MAXPRESENTSIDE)
        return;
    // Parts outside the screen are not written by readscreen: they show black.
    presentbuffer.assign((size_t)width * (size_t)height, 0);
    if (activedisplayhooks.readscreen(x, y, width, height, presentbuffer.data(), width * 4) != 0)
        return;
    activemachine().present(window, presentbuffer.data(), width, height, fullscreen);
}
