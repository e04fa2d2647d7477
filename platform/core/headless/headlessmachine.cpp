// The headless machine: no display; a virtual screen and cursor, a script of machine events
// that test controls fill, and the last picture and message box kept for them to read.
#include "platform/core/internal/headlessstate.h"
#include "platform/kernel/syskernel.h"

#include <cstring>

winheadlessstate winheadless;

namespace {

int32_t headlessopen(platformwindow*) {
    return 1;
}

void headlessclose(platformwindow*) {}

void headlessupdate(platformwindow*) {}

// 1 when the next script entry is an event (not a wait marker).
int32_t eventahead() {
    const winheadlessstate& h = winheadless;
    return h.scriptcount > 0 && !h.script[static_cast<std::size_t>(h.scripthead)].waitmark;
}

void dropscripthead() {
    winheadless.scripthead = (winheadless.scripthead + 1) % WIN_SCRIPTSIZE;
    winheadless.scriptcount--;
}

int32_t headlessnext(winmachineevent* out) {
    winheadlessstate& h = winheadless;
    if (!eventahead()) {
        return 0;
    }
    *out = h.script[static_cast<std::size_t>(h.scripthead)].event;
    dropscripthead();
    if (out->kind == WINEVENT_MOUSEMOVE && winlivewindow(out->window)) {
        const point32 origin = winclientorigin(out->window);
        h.cursor = {winsaturate32(static_cast<int64_t>(origin.x) + out->x),
                    winsaturate32(static_cast<int64_t>(origin.y) + out->y)};
    }
    return 1;
}

int32_t headlesshasevent() {
    return eventahead();
}

// Only reached when nothing can be taken: a wait marker at the head of the script is consumed,
// releasing what follows it. Without one nothing can ever arrive, so the wait sleeps 1 ms of
// real time (a loop that waits too often neither spins hot nor hangs) and is counted.
void headlesswait() {
    winheadlessstate& h = winheadless;
    if (h.scriptcount > 0) {
        if (!eventahead()) {
            dropscripthead();
            h.waits++;
        }
        return;
    }
    h.starvedwaits++;
    syssleep(1);
}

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

void headlessusablearea(point32* origin, int32_t* width, int32_t* height) {
    *origin = winheadless.usableorigin;
    *width = winheadless.usablewidth;
    *height = winheadless.usableheight;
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
    .usablearea = headlessusablearea,
    .getcursor = headlessgetcursor,
    .setcursor = headlesssetcursor,
    .relativemouse = headlessrelative,
    .messagebox = headlessshowbox,
};
