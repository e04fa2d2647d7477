// Windows destroyed from outside, on the X11 video driver.
#include "platform/core/sdl/xwindowwatch.h"

#include <SDL2/SDL_syswm.h>
#include <array>
#include <atomic>
#include <cstring>

namespace {

// Every window watched since the start, the oldest overwritten after 64: an error about a
// window can come after its slot has a new one.
struct watchedwindow {
    unsigned long xid; // 0: none
    int32_t slot;
    std::atomic<int32_t> state; // 0 alive, 1 gone, 2 gone and reported
};
constexpr std::size_t WATCHED = 64;
std::array<watchedwindow, WATCHED> watched{};
std::size_t nextwatched = 0;
// The window each slot shows now (0: none); only those are reported.
std::array<unsigned long, WATCHSLOTS> current{};
int32_t running = 0;
XErrorHandler previoushandler = nullptr;

watchedwindow* findwatched(unsigned long xid) {
    for (watchedwindow& w : watched) {
        if (xid != 0 && w.xid == xid) {
            return &w;
        }
    }
    return nullptr;
}

void markgone(watchedwindow* w) {
    int32_t alive = 0;
    w->state.compare_exchange_strong(alive, 1);
}

// A request on a window that no longer exists fails with BadWindow or BadDrawable.
int takeerror(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        if (watchedwindow* w = findwatched(error->resourceid)) {
            markgone(w);
            return 0;
        }
    }
    return previoushandler != nullptr ? previoushandler(display, error) : 0;
}

} // namespace

void xwatchstart() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (running || driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return;
    }
    running = 1;
    previoushandler = XSetErrorHandler(takeerror);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void xwatchwindow(int32_t slot, SDL_Window* window) {
    if (!running || slot < 0 || slot >= WATCHSLOTS) {
        return;
    }
    current[static_cast<std::size_t>(slot)] = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    watchedwindow& w = watched[nextwatched];
    nextwatched = (nextwatched + 1) % WATCHED;
    w.xid = info.info.x11.window;
    w.slot = slot;
    w.state.store(0);
    current[static_cast<std::size_t>(slot)] = w.xid;
}

void xwatchforget(int32_t slot) {
    if (slot >= 0 && slot < WATCHSLOTS) {
        current[static_cast<std::size_t>(slot)] = 0;
    }
}

void xwatchevent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    if (xevent.type == DestroyNotify) {
        if (watchedwindow* w = findwatched(xevent.xdestroywindow.window)) {
            markgone(w);
        }
    }
}

int32_t xwatchtakegone() {
    for (watchedwindow& w : watched) {
        int32_t gone = 1;
        if (w.state.compare_exchange_strong(gone, 2) &&
            current[static_cast<std::size_t>(w.slot)] == w.xid) {
            return w.slot;
        }
    }
    return -1;
}

int32_t xwatchhasgone() {
    for (const watchedwindow& w : watched) {
        if (w.state.load() == 1 && current[static_cast<std::size_t>(w.slot)] == w.xid) {
            return 1;
        }
    }
    return 0;
}
