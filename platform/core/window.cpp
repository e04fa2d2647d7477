// Windows: creation, destruction, showing, placement, style and the queries on them.
#include "platform/core/corestate.h"
#include "platform/core/platformhooks.h"

#include <cstring>

std::array<platformwindow, MAXWINDOWS> windowtable{};
windowhandle foregroundwindow = nullptr;

// Frame widths of our windows (see wintypes.h).
constexpr int32_t SIZABLEFRAME = 4;
constexpr int32_t FIXEDFRAME = 3;
constexpr int32_t CAPTIONHEIGHT = 19;

int32_t livewindow(windowhandle window) {
    for (platformwindow& w : windowtable)
        if (&w == window)
            return w.inuse;
    return 0;
}

frameinsets framefor(uint32_t style) {
    if (style & WS_POPUP)
        return {0, 0, 0, 0};
    int32_t side = 0;
    if (style & WS_THICKFRAME)
        side = SIZABLEFRAME;
    else if (style & WS_CAPTION)
        side = FIXEDFRAME;
    const int32_t caption = (style & WS_CAPTION) == WS_CAPTION ? CAPTIONHEIGHT : 0;
    return {side, side + caption, side, side};
}

void clientsize(const platformwindow* window, int32_t* width, int32_t* height) {
    const frameinsets f = framefor(window->style);
    const int32_t w = window->width - f.left - f.right;
    const int32_t h = window->height - f.top - f.bottom;
    *width = w > 0 ? w : 0;
    *height = h > 0 ? h : 0;
}

point32 clientorigin(const platformwindow* window) {
    const frameinsets f = framefor(window->style);
    return {window->x + f.left, window->y + f.top};
}

static int32_t sizelparam(const platformwindow* window) {
    int32_t w, h;
    clientsize(window, &w, &h);
    return (int32_t)(((uint32_t)w & 0xFFFF) | ((uint32_t)h & 0xFFFF) << 16);
}

static uint32_t activationword(const platformwindow* window, uint32_t state) {
    return state | (window->iconic ? 0x10000u : 0u);
}

void activatewindow(windowhandle window) {
    if (!livewindow(window) || foregroundwindow == window)
        return;
    const windowhandle previous = foregroundwindow;
    foregroundwindow = window;
    if (previous && livewindow(previous)) {
        // The focus moves between our own windows: what the previous one held is lost at
        // once, as on any focus loss.
        clearkeystate();
        if (activeinputhooks.focuslost)
            activeinputhooks.focuslost();
        sendmessage(previous, WM_ACTIVATE, activationword(previous, WA_INACTIVE), 0);
    } else
        sendmessage(window, WM_ACTIVATEAPP, 1, 0);
    if (livewindow(window))
        sendmessage(window, WM_ACTIVATE, activationword(window, WA_ACTIVE), 0);
}

void deactivatewindow(windowhandle window) {
    if (!window || foregroundwindow != window)
        return;
    foregroundwindow = nullptr;
    clearkeystate();
    if (activeinputhooks.focuslost)
        activeinputhooks.focuslost();
    if (livewindow(window))
        sendmessage(window, WM_ACTIVATE, activationword(window, WA_INACTIVE), 0);
    if (livewindow(window))
        sendmessage(window, WM_ACTIVATEAPP, 0, 0);
}

windowhandle createwindow(uint32_t exstyle, const char* classname, const char* title,
                          uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                          instancehandle instance) {
    const classrecord* cls = lookupclass(classname, instance);
    if (!cls)
        return nullptr;
    for (platformwindow& w : windowtable) {
        if (w.inuse)
            continue;
        w = {};
        w.inuse = 1;
        w.procedure = cls->procedure;
        w.instance = instance;
        if (title) {
            std::strncpy(w.title, title, MAXNAME - 1);
            w.title[MAXNAME - 1] = 0;
        }
        w.style = style;
        w.exstyle = exstyle;
        w.x = clampposition(x);
        w.y = clampposition(y);
        w.width = clampsize(width);
        w.height = clampsize(height);
        if (!activemachine().openwindow(&w)) {
            w = {};
            return nullptr;
        }
        return &w;
    }
    return nullptr;
}

int32_t destroywindow(windowhandle window) {
    if (!livewindow(window) || window->destroying)
        return 0;
    window->destroying = 1;
    deactivatewindow(window);
    sendmessage(window, WM_DESTROY, 0, 0);
    activemachine().closewindow(window);
    purgemessages(window);
    *window = {};
    return 1;
}

int32_t iswindow(windowhandle window) {
    return livewindow(window);
}

// Leaves the minimised state: WM_SIZE with the client size and a repaint.
static void restorewindow(windowhandle window) {
    window->iconic = 0;
    activemachine().updatewindow(window);
    sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
    invalidaterect(window, nullptr, 1);
}

int32_t showwindow(windowhandle window, int32_t command) {
    if (!livewindow(window))
        return 0;
    const int32_t wasvisible = window->visible;
    switch (command) {
    case SW_HIDE:
        window->visible = 0;
        activemachine().updatewindow(window);
        deactivatewindow(window);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        window->visible = 1;
        if (!window->iconic) {
            window->iconic = 1;
            activemachine().updatewindow(window);
            sendmessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        deactivatewindow(window);
        break;
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: {
        // SW_SHOW and SW_SHOWNA keep a minimised window minimised.
        const int32_t restore =
            window->iconic && command != SW_SHOW && command != SW_SHOWNA ? 1 : 0;
        window->visible = 1;
        activemachine().updatewindow(window);
        if (command != SW_SHOWNOACTIVATE && command != SW_SHOWNA)
            activatewindow(window);
        if (!livewindow(window))
            return wasvisible;
        if (restore)
            restorewindow(window);
        else if (!wasvisible && !window->iconic) {
            sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
            invalidaterect(window, nullptr, 1);
        }
        break;
    }
    default:
        break;
    }
    return wasvisible;
}

void machinerestored(windowhandle window) {
    if (window->iconic)
        restorewindow(window);
    else {
        sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
        invalidaterect(window, nullptr, 1);
    }
}

void machineminimised(windowhandle window) {
    if (window->iconic)
        return;
    window->iconic = 1;
    sendmessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
}

void machineresized(windowhandle window, int32_t clientwidth, int32_t clientheight) {
    const frameinsets f = framefor(window->style);
    window->width = clampsize((int64_t)(clientwidth > 0 ? clientwidth : 0) + f.left + f.right);
    window->height = clampsize((int64_t)(clientheight > 0 ? clientheight : 0) + f.top + f.bottom);
    if (!window->iconic)
        sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
    if (livewindow(window))
        invalidaterect(window, nullptr, 1);
}

void machinemoved(windowhandle window, int32_t clientx, int32_t clienty) {
    const frameinsets f = framefor(window->style);
    window->x = clampposition((int64_t)clientx - f.left);
    window->y = clampposition((int64_t)clienty - f.top);
    invalidaterect(window, nullptr, 0);
}

int32_t updatewindow(windowhandle window) {
    if (!livewindow(window))
        return 0;
    if (!window->needpaint)
        return 1;
    window->needpaint = 0;
    if (window->neederase) {
        window->neederase = 0;
        sendmessage(window, WM_ERASEBKGND, 0, 0);
    }
    if (livewindow(window))
        sendmessage(window, WM_PAINT, 0, 0);
    return 1;
}

int32_t invalidaterect(windowhandle window, const rect32*, int32_t erase) {
    if (!livewindow(window))
        return 0;
    window->needpaint = 1;
    if (erase)
        window->neederase = 1;
    return 1;
}

int32_t setwindowlong(windowhandle window, int32_t index, int32_t value) {
    if (!livewindow(window))
        return 0;
    uint32_t* field = index == GWL_STYLE     ? &window->style
                      : index == GWL_EXSTYLE ? &window->exstyle
                                             : nullptr;
    if (!field)
        return 0;
    const uint32_t previous = *field;
    *field = (uint32_t)value;
    activemachine().updatewindow(window);
    return (int32_t)previous;
}

int32_t getwindowlong(windowhandle window, int32_t index) {
    if (!livewindow(window))
        return 0;
    if (index == GWL_STYLE)
        return (int32_t)window->style;
    if (index == GWL_EXSTYLE)
        return (int32_t)window->exstyle;
    return 0;
}

int32_t movewindow(windowhandle window, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t repaint) {
    if (!livewindow(window))
        return 0;
    window->x = clampposition(x);
    window->y = clampposition(y);
    window->width = clampsize(width);
    window->height = clampsize(height);
    activemachine().updatewindow(window);
    if (!window->iconic)
        sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
    if (repaint && livewindow(window))
        invalidaterect(window, nullptr, 1);
    return 1;
}

int32_t getclientrect(windowhandle window, rect32* rect) {
    if (!livewindow(window) || !rect)
        return 0;
    int32_t w, h;
    clientsize(window, &w, &h);
    *rect = {0, 0, w, h};
    return 1;
}

int32_t getwindowrect(windowhandle window, rect32* rect) {
    if (!livewindow(window) || !rect)
        return 0;
    *rect = {window->x, window->y, window->x + window->width, window->y + window->height};
    return 1;
}

int32_t clienttoscreen(windowhandle window, point32* point) {
    if (!livewindow(window) || !point)
        return 0;
    const point32 origin = clientorigin(window);
    point->x = saturate32((int64_t)point->x + origin.x);
    point->y = saturate32((int64_t)point->y + origin.y);
    return 1;
}

windowhandle getforegroundwindow() {
    return foregroundwindow;
}

windowhandle getactivewindow() {
    return foregroundwindow;
}

int32_t isiconic(windowhandle window) {
    return livewindow(window) ? window->iconic : 0;
}

int32_t getsystemmetrics(int32_t index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN)
        return 0;
    int32_t w = 0, h = 0;
    if (activedisplayhooks.screensize)
        activedisplayhooks.screensize(&w, &h);
    else
        machinescreensize(&w, &h);
    return index == SM_CXSCREEN ? w : h;
}

void machinescreensize(int32_t* width, int32_t* height) {
    int32_t w = 0, h = 0;
    activemachine().screensize(&w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

int32_t getcursorpos(point32* point) {
    if (!point)
        return 0;
    activemachine().getcursor(point);
    return 1;
}

int32_t setcursorpos(int32_t x, int32_t y) {
    activemachine().setcursor(x, y);
    return 1;
}

void setrelativemouse(int32_t on) {
    activemachine().relativemouse(on ? 1 : 0);
}
