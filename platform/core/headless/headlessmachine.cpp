// The headless machine: no display; a virtual screen and cursor, a script of machine events
// that test controls fill, and the last picture and message box kept for them to read.
#include "platform/core/internal/headlessstate.h"

#include <cstring>

winheadlessstate winheadless;

namespace {

int32_t headlessopen(platformwindow*) {
    return 1;
}

void headlessclose(platformwindow*) {}

void headlessupdate(platformwindow*) {}

int32_t headlessnext(winmachineevent* out) {
    winheadlessstate& h = winheadless;
    if (h.scriptcount == 0) {
        return 0;
    }
    *out = h.script[static_cast<std::size_t>(h.scripthead)].event;
    h.scripthead = (h.scripthead + 1) % WIN_SCRIPTSIZE;
    h.scriptcount--;
    if (out->kind == WINEVENT_MOUSEMOVE && winlivewindow(out->window)) {
        const point32 origin = winclientorigin(out->window);
        h.cursor = {winsaturate32(static_cast<int64_t>(origin.x) + out->x),
                    winsaturate32(static_cast<int64_t>(origin.y) + out->y)};
    }
    return 1;
}

int32_t headlesshasevent() {
    return winheadless.scriptcount > 0;
}

// Nothing can arrive while the test waits, so waiting returns at once.
void headlesswait() {}

void headlesspresent(platformwindow* window, const uint32_t* pixels, int32_t width, int32_t height,
                     int32_t fullscreen) {
    winheadlessstate& h = winheadless;
    h.picture.assign(pixels,
                     pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    h.picturewindow = window;
    h.picturewidth = width;
    h.pictureheight = height;
    h.picturefullscreen = fullscreen;
    h.picturecount++;
}

void headlessscreensize(int32_t* width, int32_t* height) {
    *width = winheadless.screenwidth;
    *height = winheadless.screenheight;
}

void headlessgetcursor(point32* point) {
    *point = winheadless.cursor;
}

void headlesssetcursor(int32_t x, int32_t y) {
    winheadless.cursor = {x, y};
}

void headlessrelative(int32_t on) {
    winheadless.relativemouse = on;
}

void copytext(std::array<char, WIN_BOXTEXTSIZE>& to, const char* from) {
    std::strncpy(to.data(), from, to.size() - 1);
    to.back() = 0;
}

// Kept for the test controls; the core then prints it as well.
int32_t headlessshowbox(platformwindow* owner, const char* text, const char* caption) {
    copytext(winheadless.boxtext, text);
    copytext(winheadless.boxcaption, caption);
    winheadless.boxowner = owner;
    winheadless.boxcount++;
    return 0;
}

} // namespace

const winmachineops winheadlessmachine{
    .openwindow = headlessopen,
    .closewindow = headlessclose,
    .updatewindow = headlessupdate,
    .nextevent = headlessnext,
    .hasevent = headlesshasevent,
    .waitevent = headlesswait,
    .present = headlesspresent,
    .screensize = headlessscreensize,
    .getcursor = headlessgetcursor,
    .setcursor = headlesssetcursor,
    .relativemouse = headlessrelative,
    .messagebox = headlessshowbox,
};
