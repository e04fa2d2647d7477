// The hook tables the input and display services register, and presentation of the visible
// picture when the display service reports a change.
#include "platform/core/internal/machine.h"
#include "platform/core/platformhooks.h"
#include "platform/kernel/syslog.h"

#include <cstdlib>
#include <cstring>

inputhooks activeinputhooks{};
displayhooks activedisplayhooks{};

namespace {

// Largest picture taken from the display service, per side (256 MB at most).
constexpr int32_t maxpresentside = 8192;

// The picture on its way to the machine: a buffer that only grows.
uint32_t* presentbuffer = nullptr;
std::size_t presentcapacity = 0; // in words
int32_t toolargesaid = 0;
int32_t nomemorysaid = 0;

// Room for words pixels, or null (said once through the logger) when it cannot be had.
uint32_t* presentroom(std::size_t words) {
    if (words > presentcapacity) {
        void* grown = std::realloc(presentbuffer, words * sizeof(uint32_t));
        if (!grown) {
            if (!nomemorysaid) {
                syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR,
                           "window: no memory to show a %zu-pixel picture", words);
            }
            nomemorysaid = 1;
            return nullptr;
        }
        presentbuffer = static_cast<uint32_t*>(grown);
        presentcapacity = words;
    }
    return presentbuffer;
}

// The window that shows the picture: the foreground window when visible, else the first
// visible one.
windowhandle presentationwindow() {
    if (winlivewindow(winforeground) && winforeground->visible) {
        return winforeground;
    }
    for (platformwindow& w : winwindowtable) {
        if (w.inuse && w.visible) {
            return &w;
        }
    }
    return nullptr;
}

} // namespace

void screenchanged() {
    windowhandle window = presentationwindow();
    if (!window || window->iconic || !activedisplayhooks.readscreen) {
        return;
    }
    const int32_t fullscreen =
        activedisplayhooks.fullscreen && activedisplayhooks.fullscreen() ? 1 : 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (fullscreen) {
        if (activedisplayhooks.screensize) {
            activedisplayhooks.screensize(&width, &height);
        } else {
            machinescreensize(&width, &height);
        }
    } else {
        winclientsize(window, &width, &height);
        const point32 origin = winclientorigin(window);
        x = origin.x;
        y = origin.y;
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    if (width > maxpresentside || height > maxpresentside) {
        if (!toolargesaid) {
            syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR,
                       "window: a %d x %d picture is larger than %d x %d; not shown", width, height,
                       maxpresentside, maxpresentside);
        }
        toolargesaid = 1;
        return;
    }
    const std::size_t words = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    uint32_t* pixels = presentroom(words);
    if (!pixels) {
        return;
    }
    // Parts outside the screen are not written by readscreen: they show black.
    int32_t screenwidth = 0;
    int32_t screenheight = 0;
    if (activedisplayhooks.screensize) {
        activedisplayhooks.screensize(&screenwidth, &screenheight);
    }
    if (x < 0 || y < 0 || int64_t{x} + width > screenwidth || int64_t{y} + height > screenheight) {
        std::memset(pixels, 0, words * sizeof(uint32_t));
    }
    if (activedisplayhooks.readscreen(x, y, width, height, pixels, width * 4) != 0) {
        return;
    }
    winactivemachine().present(window, pixels, width, height, fullscreen);
}
