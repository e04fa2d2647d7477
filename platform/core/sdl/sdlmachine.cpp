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
// Times: SDL stamps each event with its own millisecond clock when it is reported; that stamp,
// moved onto the core's clock by the offset between the two taken when video starts, is the
// event's time, so that reports taken in one pump keep the times they happened at.
#include "platform/core/internal/keytable.h"
#include "platform/core/internal/machine.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int32_t fallbackscreenwidth = 1024;
constexpr int32_t fallbackscreenheight = 768;
constexpr int32_t pendingtextsize = 32;
constexpr uint32_t keyrightalt = 0x38 + 128;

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
        std::fprintf(stderr, "window: no display (DISPLAY is not set); no window can be made\n");
        return 0;
    }
    // The program's own signals stay its own; SDL would turn SIGINT into an ignored event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window: no display (%s); no window can be made\n", SDL_GetError());
        return 0;
    }
    ticksoffset = wintimems() - SDL_GetTicks();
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
    SDL_Window* sdlwindow = SDL_CreateWindow(window->title.data(), origin.x, origin.y,
                                             width > 0 ? width : 1, height > 0 ? height : 1, flags);
    if (!sdlwindow) {
        std::fprintf(stderr, "window: cannot make a window (%s)\n", SDL_GetError());
        return 0;
    }
    window->machine = sdlwindow;
    stateof(window) = {};
    return 1;
}

void sdlclose(platformwindow* window) {
    if (window->machine) {
        SDL_DestroyWindow(sdlwindowof(window));
    }
    window->machine = nullptr;
    stateof(window) = {};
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
        if (x != origin.x || y != origin.y) {
            SDL_SetWindowPosition(sdlwindow, origin.x, origin.y);
        }
        if ((nowwidth != width || nowheight != height) && width > 0 && height > 0) {
            SDL_SetWindowSize(sdlwindow, width, height);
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
        out->kind = WINEVENT_EXPOSE;
        return 1;
    case SDL_WINDOWEVENT_MOVED:
        if (fullscreen || (ev.window.data1 == origin.x && ev.window.data2 == origin.y)) {
            return 0;
        }
        out->kind = WINEVENT_MOVE;
        out->x = ev.window.data1;
        out->y = ev.window.data2;
        return 1;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // In full screen the real window covers the screen; the client area stays the
        // emulated screen.
        if (fullscreen || (ev.window.data1 == width && ev.window.data2 == height)) {
            return 0;
        }
        out->kind = WINEVENT_RESIZE;
        out->width = ev.window.data1;
        out->height = ev.window.data2;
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

// In full screen, real window coordinates to coordinates of the emulated screen.
void emulatedpoint(const sdlwindowstate& s, int32_t* x, int32_t* y) {
    if (!s.fullscreen || s.shown.w <= 0 || s.shown.h <= 0) {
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
    if (pendingcount > 0) {
        return 1;
    }
    if (videostate != 1) {
        return 0;
    }
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void sdlwait() {
    if (videostate == 1) {
        SDL_WaitEvent(nullptr);
    }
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
        if (!fullscreen) {
            sdlupdate(window);
        }
    }
    SDL_Surface* target = SDL_GetWindowSurface(sdlwindow);
    if (!target) {
        return;
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
    if (!source) {
        return;
    }
    if (fullscreen) {
        // Scaled to the real screen, keeping the emulated screen's shape.
        SDL_Rect shown{0, 0, target->w, target->h};
        if (static_cast<int64_t>(target->w) * height > static_cast<int64_t>(target->h) * width) {
            shown.w = static_cast<int32_t>(static_cast<int64_t>(width) * target->h / height);
        } else {
            shown.h = static_cast<int32_t>(static_cast<int64_t>(height) * target->w / width);
        }
        shown.x = (target->w - shown.w) / 2;
        shown.y = (target->h - shown.h) / 2;
        SDL_FillRect(target, nullptr, 0);
        SDL_BlitScaled(source, nullptr, target, &shown);
        s.shown = shown;
        s.emuwidth = width;
        s.emuheight = height;
    } else {
        if (target->w != width || target->h != height) {
            SDL_FillRect(target, nullptr, 0);
        }
        SDL_Rect at{0, 0, width, height};
        SDL_BlitSurface(source, nullptr, target, &at);
    }
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(sdlwindow);
}

void sdlscreensize(int32_t* width, int32_t* height) {
    SDL_DisplayMode mode;
    if (videoready() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
        return;
    }
    *width = fallbackscreenwidth;
    *height = fallbackscreenheight;
}

void sdlgetcursor(point32* point) {
    if (videostate == 1) {
        SDL_GetGlobalMouseState(&lastcursor.x, &lastcursor.y);
    }
    *point = lastcursor;
}

void sdlsetcursor(int32_t x, int32_t y) {
    lastcursor = {x, y};
    if (videostate == 1) {
        SDL_WarpMouseGlobal(x, y);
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
    .getcursor = sdlgetcursor,
    .setcursor = sdlsetcursor,
    .relativemouse = sdlrelative,
    .messagebox = sdlmessagebox,
};
