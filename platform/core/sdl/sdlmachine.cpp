// The SDL machine: real windows on the machine's display, its events turned into machine
// events, and the picture shown through the window surface.
//
// Characters: SDL reports the text a key typed as SDL_TEXTINPUT right behind the key-down.
// When the next event in SDL's queue is that text, it is taken as the key-down's character
// (translatemessage then makes WM_CHAR of it); text of more than one character, and text that
// follows no key-down, becomes WM_CHAR on its own. Keys that type no text give their control
// character: Enter 13, Escape 27, Backspace 8, Tab 9, Ctrl with a letter 1-26. Characters
// above 255 are dropped, since our character messages carry one byte. Dead keys compose
// inside SDL's text input, so the composed character comes as WM_CHAR and no WM_DEADCHAR is
// made.
//
// Zoom (winsetzoom): the real window is the client area times the zoom; the screen, places,
// sizes and mouse positions reported to the core are real pixels divided by it, and every
// picture pixel is shown as a zoom x zoom block. Full screen shows the emulated screen at the
// largest whole scale that fits the real screen, centred on black.
//
// Pacing: the picture goes to the screen at most once per refresh of the display (its rate,
// else 60 Hz): the present waits for the next refresh. The window surface is SDL's software
// framebuffer (X11 shared memory), not a GL texture, so no GL threads are started.
//
// Times: SDL stamps each event with its own millisecond clock when it is reported; that stamp,
// moved onto the core's clock by the offset between the two taken when video starts, is the
// event's time, so that reports taken in one pump keep the times they happened at.
#include "platform/core/internal/keytable.h"
#include "platform/core/internal/machine.h"
#include "platform/core/sdl/xwindowwatch.h"

#include "platform/kernel/syskernel.h"
#include "platform/kernel/syslog.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

static_assert(WIN_MAXWINDOWS <= WATCHSLOTS, "every window slot is watched");

namespace {

constexpr int32_t fallbackscreenwidth = 1024;
constexpr int32_t fallbackscreenheight = 768;
constexpr int32_t pendingtextsize = 32;
constexpr uint32_t keyrightalt = 0x38 + 128;
constexpr int32_t fallbackrefreshrate = 60;
// A wait for events also ends this often, so that a quit signal is seen while minimised.
constexpr int32_t signalcheckms = 100;

// What the SDL side keeps per window slot.
struct sdlwindowstate {
    int32_t fullscreen;
    SDL_Rect shown;   // where the emulated screen sits on the real one in full screen
    int32_t emuwidth; // size of the emulated screen last shown in full screen
    int32_t emuheight;
};

int32_t videostate = -1; // -1 not tried, 0 no display, 1 ready
std::array<sdlwindowstate, WIN_MAXWINDOWS> sdlstates{};
std::array<uint32_t, pendingtextsize> pendingtext{};
int32_t pendingcount = 0;
windowhandle pendingwindow = nullptr;
uint32_t pendingtime = 0;
uint32_t ticksoffset = 0; // core time minus SDL time
point32 lastcursor{0, 0};
std::chrono::steady_clock::time_point nextrefresh{};

// The picture last put on the screen, and where: a still picture is not sent again. A buffer
// that only grows; null when it could not be had (every picture is then sent).
struct shownpicture {
    uint32_t* pixels;
    std::size_t capacity; // in words
    const SDL_Surface* surface;
    const platformwindow* window;
    int32_t width, height, scale;
    int32_t stale; // the window's contents were lost (exposed) since
};
shownpicture lastshown{};

int32_t zoom() {
    return winzoomfactor;
}

// Real pixels to window pixels, rounding towards minus infinity.
int32_t unzoom(int32_t v) {
    const int32_t z = zoom();
    return v >= 0 ? v / z : -((-v + z - 1) / z);
}

int32_t displaynamed() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("SDL_VIDEODRIVER");
}

int32_t videoready() {
    if (videostate >= 0) {
        return videostate;
    }
    videostate = 0;
    if (!displaynamed()) {
        syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR,
                   "window: no display (DISPLAY is not set); no window can be made");
        return 0;
    }
    // The program's own signals stay its own; SDL would turn SIGINT into an ignored event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface as a plain shared-memory framebuffer: no GL renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen && !std::getenv("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    const char* display = std::getenv("DISPLAY");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR,
                   "window: cannot open the display %s (%s); no window can be made: is a "
                   "display server running there?",
                   display ? display : "", SDL_GetError());
        return 0;
    }
    // Without a server SDL falls back on drivers that show nothing; only a named one counts.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR,
                   "window: cannot open the display %s (no display server answers); no "
                   "window can be made: is a display server running there?",
                   display ? display : "");
        return 0;
    }
    ticksoffset = wintimems() - SDL_GetTicks();
    xwatchstart();
    videostate = 1;
    return 1;
}

// An SDL event stamp on the core's clock. Should the two clocks drift apart, a stamp is never
// later than the present.
uint32_t eventtime(uint32_t sdlticks) {
    const uint32_t stamp = sdlticks + ticksoffset;
    const uint32_t now = wintimems();
    return static_cast<int32_t>(stamp - now) > 0 ? now : stamp;
}

sdlwindowstate& stateof(const platformwindow* window) {
    return sdlstates[static_cast<std::size_t>(window - winwindowtable.data())];
}

SDL_Window* sdlwindowof(const platformwindow* window) {
    return static_cast<SDL_Window*>(window->machine);
}

windowhandle findwindow(uint32_t windowid) {
    for (platformwindow& w : winwindowtable) {
        if (w.inuse && w.machine && SDL_GetWindowID(sdlwindowof(&w)) == windowid) {
            return &w;
        }
    }
    return nullptr;
}

int32_t sdlopen(platformwindow* window) {
    if (!videoready()) {
        return 0;
    }
    int32_t width, height;
    winclientsize(window, &width, &height);
    const point32 origin = winclientorigin(window);
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if ((window->style & WS_THICKFRAME) && !(window->style & WS_POPUP)) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if ((window->style & WS_POPUP) || (window->style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (window->exstyle & WS_EX_TOPMOST) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    const int32_t z = zoom();
    SDL_Window* sdlwindow =
        SDL_CreateWindow(window->title.data(), origin.x * z, origin.y * z,
                         width > 0 ? width * z : z, height > 0 ? height * z : z, flags);
    if (!sdlwindow) {
        syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR, "window: cannot make a window (%s)",
                   SDL_GetError());
        return 0;
    }
    window->machine = sdlwindow;
    stateof(window) = {};
    xwatchwindow(static_cast<int32_t>(window - winwindowtable.data()), sdlwindow);
    return 1;
}

void sdlclose(platformwindow* window) {
    xwatchforget(static_cast<int32_t>(window - winwindowtable.data()));
    if (window->machine) {
        SDL_DestroyWindow(sdlwindowof(window));
    }
    window->machine = nullptr;
    stateof(window) = {};
    if (lastshown.window == window) {
        lastshown.window = nullptr;
    }
    if (pendingwindow == window) {
        pendingcount = 0;
    }
}

// Brings the real window to the record's style, place, size and visibility.
void sdlupdate(platformwindow* window) {
    SDL_Window* sdlwindow = sdlwindowof(window);
    if (!sdlwindow) {
        return;
    }
    const uint32_t flags = SDL_GetWindowFlags(sdlwindow);
    if (!stateof(window).fullscreen) {
        const int32_t popup = (window->style & WS_POPUP) ? 1 : 0;
        SDL_SetWindowBordered(
            sdlwindow, !popup && (window->style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(sdlwindow,
                               !popup && (window->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(sdlwindow,
                                 (window->exstyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
        int32_t width, height, x, y, nowwidth, nowheight;
        winclientsize(window, &width, &height);
        const point32 origin = winclientorigin(window);
        SDL_GetWindowPosition(sdlwindow, &x, &y);
        SDL_GetWindowSize(sdlwindow, &nowwidth, &nowheight);
        // A real size between two multiples of the zoom is left as the user made it.
        const int32_t z = zoom();
        if (unzoom(x) != origin.x || unzoom(y) != origin.y) {
            SDL_SetWindowPosition(sdlwindow, origin.x * z, origin.y * z);
        }
        if ((nowwidth / z != width || nowheight / z != height) && width > 0 && height > 0) {
            SDL_SetWindowSize(sdlwindow, width * z, height * z);
        }
    }
    if (!window->visible) {
        if (flags & SDL_WINDOW_SHOWN) {
            SDL_HideWindow(sdlwindow);
        }
        return;
    }
    if (!(flags & SDL_WINDOW_SHOWN)) {
        SDL_ShowWindow(sdlwindow);
    }
    if (window->iconic && !(flags & SDL_WINDOW_MINIMIZED)) {
        SDL_MinimizeWindow(sdlwindow);
    } else if (!window->iconic && (flags & SDL_WINDOW_MINIMIZED)) {
        SDL_RestoreWindow(sdlwindow);
    }
}

// Decodes UTF-8 text: the first character goes to first (0 when it is above 255 or there is
// none), the others wait in pendingtext for window, with the text's time.
void taketext(const char* text, windowhandle window, uint32_t timems, uint32_t* first) {
    *first = 0;
    int32_t count = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        int32_t more = 0;
        if (c >= 0xF0) {
            c &= 0x07;
            more = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            more = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            more = 1;
        } else if (c >= 0x80) {
            continue; // a stray continuation byte
        }
        for (; more > 0 && (*p & 0xC0) == 0x80; more--) {
            c = c << 6 | (*p++ & 0x3F);
        }
        if (more > 0 || c > 255) {
            c = 0;
        }
        if (count == 0) {
            *first = c;
        } else if (c && pendingcount < pendingtextsize) {
            pendingtext[static_cast<std::size_t>(pendingcount++)] = c;
            pendingwindow = window;
            pendingtime = timems;
        }
        count++;
    }
}

uint32_t controlcharacter(uint32_t keycode, const SDL_Keysym& keysym) {
    switch (keycode) {
    case 0x1C:
    case 0x1C + 128:
        return 13;
    case 0x01:
        return 27;
    case 0x0E:
        return 8;
    case 0x0F:
        return 9;
    default:
        break;
    }
    if ((keysym.mod & KMOD_CTRL) && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
        return static_cast<uint32_t>(keysym.sym - SDLK_a + 1);
    }
    return 0;
}

// Keys without a set-1 code come with keycode 0 (the core makes key messages of them with scan
// code 0). Right Alt is AltGr when the keyboard map makes it the mode-switch key.
int32_t convertkey(const SDL_Event& ev, winmachineevent* out) {
    const uint32_t keycode = winkeycodefromsdl(ev.key.keysym.scancode);
    windowhandle window = findwindow(ev.key.windowID);
    if (!window) {
        return 0;
    }
    out->kind = WINEVENT_KEY;
    out->window = window;
    out->keycode = keycode;
    out->down = ev.type == SDL_KEYDOWN ? 1 : 0;
    out->altgr = keycode == keyrightalt && ev.key.keysym.sym == SDLK_MODE;
    if (!out->down) {
        return 1;
    }
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT && next.text.windowID == ev.key.windowID) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        taketext(next.text.text, window, eventtime(next.text.timestamp), &out->character);
    }
    if (!out->character) {
        out->character = controlcharacter(keycode, ev.key.keysym);
    }
    return 1;
}

int32_t convertwindowevent(const SDL_Event& ev, winmachineevent* out) {
    windowhandle window = findwindow(ev.window.windowID);
    if (!window) {
        return 0;
    }
    out->window = window;
    const int32_t fullscreen = stateof(window).fullscreen;
    int32_t width, height;
    winclientsize(window, &width, &height);
    const point32 origin = winclientorigin(window);
    switch (ev.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        lastshown.stale = 1;
        out->kind = WINEVENT_EXPOSE;
        return 1;
    case SDL_WINDOWEVENT_MOVED:
        if (fullscreen ||
            (unzoom(ev.window.data1) == origin.x && unzoom(ev.window.data2) == origin.y)) {
            return 0;
        }
        out->kind = WINEVENT_MOVE;
        out->x = unzoom(ev.window.data1);
        out->y = unzoom(ev.window.data2);
        return 1;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        lastshown.stale = 1;
        // In full screen the real window covers the screen; the client area stays the
        // emulated screen.
        if (fullscreen || (unzoom(ev.window.data1) == width && unzoom(ev.window.data2) == height)) {
            return 0;
        }
        out->kind = WINEVENT_RESIZE;
        out->width = unzoom(ev.window.data1);
        out->height = unzoom(ev.window.data2);
        return 1;
    case SDL_WINDOWEVENT_MINIMIZED:
        out->kind = WINEVENT_MINIMISE;
        return 1;
    case SDL_WINDOWEVENT_RESTORED:
        if (!window->iconic) {
            return 0;
        }
        out->kind = WINEVENT_RESTORE;
        return 1;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out->kind = WINEVENT_FOCUS;
        out->down = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
        return 1;
    case SDL_WINDOWEVENT_CLOSE:
        out->kind = WINEVENT_CLOSE;
        return 1;
    default:
        return 0;
    }
}

// Real window coordinates to client coordinates: in full screen those of the emulated screen.
void emulatedpoint(const sdlwindowstate& s, int32_t* x, int32_t* y) {
    if (!s.fullscreen || s.shown.w <= 0 || s.shown.h <= 0) {
        *x = unzoom(*x);
        *y = unzoom(*y);
        return;
    }
    *x = (*x - s.shown.x) * s.emuwidth / s.shown.w;
    *y = (*y - s.shown.y) * s.emuheight / s.shown.h;
}

int32_t convertmouse(const SDL_Event& ev, winmachineevent* out) {
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        out->window = findwindow(ev.motion.windowID);
        if (!out->window) {
            return 0;
        }
        out->kind = WINEVENT_MOUSEMOVE;
        out->x = ev.motion.x;
        out->y = ev.motion.y;
        emulatedpoint(stateof(out->window), &out->x, &out->y);
        out->dx = ev.motion.xrel;
        out->dy = ev.motion.yrel;
        return 1;
    case SDL_MOUSEWHEEL:
        out->window = findwindow(ev.wheel.windowID);
        if (!out->window || ev.wheel.y == 0) {
            return 0;
        }
        out->kind = WINEVENT_MOUSEWHEEL;
        out->dx = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        return 1;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        out->window = findwindow(ev.button.windowID);
        const int32_t button = ev.button.button == SDL_BUTTON_LEFT     ? 0
                               : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                               : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                               : ev.button.button == SDL_BUTTON_X1     ? 3
                                                                       : -1;
        if (!out->window || button < 0) {
            return 0;
        }
        out->kind = WINEVENT_MOUSEBUTTON;
        out->button = button;
        out->down = ev.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        return 1;
    }
    default:
        return 0;
    }
}

int32_t sdlnext(winmachineevent* out) {
    if (videostate != 1) {
        return 0;
    }
    for (;;) {
        *out = {};
        if (pendingcount > 0) {
            out->kind = WINEVENT_TEXT;
            out->window = pendingwindow;
            out->timems = pendingtime;
            out->character = pendingtext[0];
            for (int32_t i = 1; i < pendingcount; i++) {
                pendingtext[static_cast<std::size_t>(i - 1)] =
                    pendingtext[static_cast<std::size_t>(i)];
            }
            pendingcount--;
            return 1;
        }
        const int32_t gone = xwatchtakegone();
        if (gone >= 0) {
            // Destroyed by another program: closed as its user would close it.
            platformwindow& window = winwindowtable[static_cast<std::size_t>(gone)];
            std::fprintf(stderr, "window: \"%s\" was destroyed by another program; closing\n",
                         window.title.data());
            out->kind = WINEVENT_CLOSE;
            out->window = &window;
            out->timems = wintimems();
            return 1;
        }
        SDL_Event ev;
        if (!SDL_PollEvent(&ev)) {
            return 0;
        }
        int32_t taken = 0;
        switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            taken = convertkey(ev, out);
            break;
        case SDL_TEXTINPUT: {
            windowhandle window = findwindow(ev.text.windowID);
            if (!window) {
                break;
            }
            out->kind = WINEVENT_TEXT;
            out->window = window;
            taketext(ev.text.text, window, eventtime(ev.text.timestamp), &out->character);
            taken = out->character != 0;
            break;
        }
        case SDL_WINDOWEVENT:
            taken = convertwindowevent(ev, out);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            taken = convertmouse(ev, out);
            break;
        case SDL_SYSWMEVENT:
            xwatchevent(ev);
            break;
        default:
            break;
        }
        if (taken) {
            out->timems = eventtime(ev.common.timestamp);
            return 1;
        }
    }
}

int32_t sdlhasevent() {
    if (pendingcount > 0 || xwatchhasgone()) {
        return 1;
    }
    if (videostate != 1) {
        return 0;
    }
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void sdlwait() {
    if (videostate != 1) {
        return;
    }
    // SDL's wait goes on through signals; waiting in steps lets a quit signal end it.
    while (sysquitsignal() == 0 && !xwatchhasgone()) {
        if (SDL_WaitEventTimeout(nullptr, signalcheckms)) {
            return;
        }
    }
}

// Copies the picture into target at (left, top), each pixel as a scale x scale block, clipped
// to the target. Targets of the usual 32-bit layout are written directly; others through SDL's
// colour mapping. The first line of a block is made, the others are copies of it.
void scaleinto(const uint32_t* pixels, int32_t width, int32_t height, int32_t scale,
               SDL_Surface* target, int32_t left, int32_t top) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        return;
    }
    const SDL_PixelFormat* format = target->format;
    const int32_t direct = format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 &&
                           format->Gmask == 0xFF00 && format->Bmask == 0xFF;
    const std::size_t bytes = format->BytesPerPixel;
    const int32_t first = left < 0 ? -left : 0; // first visible real column, from left
    const int32_t last = left + width * scale > target->w ? target->w - left : width * scale;
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int32_t row = 0; row < height && first < last; row++) {
        const uint32_t* source = pixels + static_cast<std::size_t>(row) * width;
        uint8_t* made = nullptr;
        for (int32_t repeat = 0; repeat < scale; repeat++) {
            const int32_t y = top + row * scale + repeat;
            if (y < 0 || y >= target->h) {
                continue;
            }
            uint8_t* line = base + static_cast<std::size_t>(y) * target->pitch +
                            static_cast<std::size_t>(left + first) * bytes;
            const std::size_t length = static_cast<std::size_t>(last - first) * bytes;
            if (made) {
                std::memcpy(line, made, length);
                continue;
            }
            made = line;
            if (direct && scale == 1) {
                std::memcpy(line, source + first, length);
                continue;
            }
            for (int32_t x = first; x < last; x++) {
                const uint32_t colour = source[x / scale];
                const uint32_t value = direct ? colour
                                              : SDL_MapRGB(format, colour >> 16 & 0xFF,
                                                           colour >> 8 & 0xFF, colour & 0xFF);
                std::memcpy(line + static_cast<std::size_t>(x - first) * bytes, &value, bytes);
            }
        }
    }
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
}

// 1 when this picture is already on the screen as it would be shown now; else it is
// remembered as the one shown.
int32_t alreadyshown(const platformwindow* window, const SDL_Surface* target,
                     const uint32_t* pixels, int32_t width, int32_t height, int32_t scale) {
    shownpicture& l = lastshown;
    const std::size_t words = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!l.stale && l.pixels && l.window == window && l.surface == target && l.width == width &&
        l.height == height && l.scale == scale &&
        std::memcmp(l.pixels, pixels, words * sizeof(uint32_t)) == 0) {
        return 1;
    }
    if (words > l.capacity) {
        void* grown = std::realloc(l.pixels, words * sizeof(uint32_t));
        if (!grown) {
            l.window = nullptr;
            return 0;
        }
        l.pixels = static_cast<uint32_t*>(grown);
        l.capacity = words;
    }
    std::memcpy(l.pixels, pixels, words * sizeof(uint32_t));
    l = {l.pixels, l.capacity, target, window, width, height, scale, 0};
    return 0;
}

// Waits for the next refresh of the display after a picture was shown.
void pace(SDL_Window* sdlwindow) {
    SDL_DisplayMode mode;
    int32_t rate = fallbackrefreshrate;
    if (SDL_GetWindowDisplayMode(sdlwindow, &mode) == 0 && mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    const auto period = std::chrono::nanoseconds(1000000000 / rate);
    const auto now = std::chrono::steady_clock::now();
    if (nextrefresh <= now || nextrefresh > now + period) {
        nextrefresh = now + period;
        return;
    }
    std::this_thread::sleep_until(nextrefresh);
    nextrefresh += period;
}

void sdlpresent(platformwindow* window, const uint32_t* pixels, int32_t width, int32_t height,
                int32_t fullscreen) {
    SDL_Window* sdlwindow = sdlwindowof(window);
    if (!sdlwindow) {
        return;
    }
    sdlwindowstate& s = stateof(window);
    if (fullscreen != s.fullscreen) {
        SDL_SetWindowFullscreen(sdlwindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        s.fullscreen = fullscreen;
        lastshown.stale = 1;
        if (!fullscreen) {
            sdlupdate(window);
        }
    }
    SDL_Surface* target = SDL_GetWindowSurface(sdlwindow);
    if (!target || width <= 0 || height <= 0) {
        return;
    }
    int32_t scale = zoom();
    SDL_Rect shown{0, 0, width * scale, height * scale};
    if (fullscreen) {
        const int32_t across = target->w / width;
        const int32_t down = target->h / height;
        scale = across < down ? across : down;
        scale = scale > 0 ? scale : 1;
        shown = {(target->w - width * scale) / 2, (target->h - height * scale) / 2, width * scale,
                 height * scale};
        s.shown = shown;
        s.emuwidth = width;
        s.emuheight = height;
    }
    if (!alreadyshown(window, target, pixels, width, height, scale)) {
        if (target->w != shown.w || target->h != shown.h) {
            SDL_FillRect(target, nullptr, 0);
        }
        scaleinto(pixels, width, height, scale, target, shown.x, shown.y);
        SDL_UpdateWindowSurface(sdlwindow);
    }
    pace(sdlwindow);
}

void sdlscreensize(int32_t* width, int32_t* height) {
    SDL_DisplayMode mode;
    if (videoready() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w / zoom();
        *height = mode.h / zoom();
        return;
    }
    *width = fallbackscreenwidth;
    *height = fallbackscreenheight;
}

void sdlusablearea(point32* origin, int32_t* width, int32_t* height) {
    SDL_Rect bounds;
    if (videoready() && SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 &&
        bounds.h > 0) {
        // Whole window pixels inside the area: its start rounded up, its end down.
        *origin = {unzoom(bounds.x + zoom() - 1), unzoom(bounds.y + zoom() - 1)};
        *width = unzoom(bounds.x + bounds.w) - origin->x;
        *height = unzoom(bounds.y + bounds.h) - origin->y;
        return;
    }
    *origin = {0, 0};
    sdlscreensize(width, height);
}

void sdlgetcursor(point32* point) {
    if (videostate == 1) {
        int32_t x, y;
        SDL_GetGlobalMouseState(&x, &y);
        lastcursor = {unzoom(x), unzoom(y)};
    }
    *point = lastcursor;
}

void sdlsetcursor(int32_t x, int32_t y) {
    lastcursor = {x, y};
    if (videostate == 1) {
        SDL_WarpMouseGlobal(x * zoom(), y * zoom());
    }
}

void sdlrelative(int32_t on) {
    if (videostate == 1) {
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }
}

int32_t sdlmessagebox(platformwindow* owner, const char* text, const char* caption) {
    if (!displaynamed()) {
        return 0;
    }
    SDL_Window* parent = owner ? sdlwindowof(owner) : nullptr;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, parent) == 0;
}

} // namespace

const winmachineops winsdlmachine{
    .openwindow = sdlopen,
    .closewindow = sdlclose,
    .updatewindow = sdlupdate,
    .nextevent = sdlnext,
    .hasevent = sdlhasevent,
    .waitevent = sdlwait,
    .present = sdlpresent,
    .screensize = sdlscreensize,
    .usablearea = sdlusablearea,
    .getcursor = sdlgetcursor,
    .setcursor = sdlsetcursor,
    .relativemouse = sdlrelative,
    .messagebox = sdlmessagebox,
};
