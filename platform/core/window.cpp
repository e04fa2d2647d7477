// Windows: creation, destruction, showing, placement, style and the queries on them.
#include "platform/core/internal/machine.h"
#include "platform/core/internal/winstate.h"
#include "platform/core/platformhooks.h"
#include "platform/kernel/sysfault.h"

#include <cstring>

// Keeps the windows in a fixed table whose slot addresses serve as handles, and turns calls and
// machine reports into field changes plus messages sent straight to the window procedure. A change
// made by the program is stored in the record first, then handed to the active machine, then
// announced with WM_SIZE or activation messages; the winmachine functions take changes that come
// from the machine. A procedure may destroy its window during a sent message, so code that still
// needs the window afterwards asks winlivewindow again. Focus is the single winforeground handle,
// moved by winactivate and windeactivate.
std::array<platformwindow, WIN_MAXWINDOWS> winwindowtable{};
windowhandle winforeground = nullptr;
int32_t winzoomfactor = 1;

namespace {

// Frame widths of our windows (see wintypes.h).
constexpr int32_t sizableframe = 4;
constexpr int32_t fixedframe = 3;
constexpr int32_t captionheight = 19;

// Packs the client size for WM_SIZE, 16 bits each: 1024 x 768 gives 0x03000400. The masks keep the
// width out of the height's half.
int32_t sizelparam(const platformwindow* window) {
    int32_t w, h;
    winclientsize(window, &w, &h);
    return static_cast<int32_t>((static_cast<uint32_t>(w) & 0xFFFF) |
                                (static_cast<uint32_t>(h) & 0xFFFF) << 16);
}

uint32_t activationword(const platformwindow* window, uint32_t state) {
    return state | (window->iconic ? 0x10000u : 0u);
}

// Leaves the minimised state: WM_SIZE with the client size and a repaint.
void restorewindow(windowhandle window) {
    // Cleared before the machine and the procedure are called, so both find the window no longer
    // minimised.
    window->iconic = 0;
    winactivemachine().updatewindow(window);
    sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
    // Needs no check of its own if WM_SIZE destroyed the window, because invalidaterect ignores a
    // dead handle.
    invalidaterect(window, nullptr, 1);
}

} // namespace

// Compares addresses without reading through the handle, so null or a handle from outside the
// table simply gives 0.
int32_t winlivewindow(windowhandle window) {
    for (platformwindow& w : winwindowtable) {
        if (&w == window) {
            return w.inuse;
        }
    }
    return 0;
}

// WS_POPUP wins over the other frame bits. WS_OVERLAPPEDWINDOW gives 4 at the sides and bottom and
// 4 + 19 = 23 at the top, so an outer 1032 x 795 holds a client area of 1024 x 768.
winframeinsets winframefor(uint32_t style) {
    if (style & WS_POPUP) {
        return {0, 0, 0, 0};
    }
    int32_t side = 0;
    if (style & WS_THICKFRAME) {
        side = sizableframe;
    } else if (style & WS_CAPTION) {
        side = fixedframe;
    }
    // WS_CAPTION is two bits. Either one is enough for the fixed side frame above, but the caption
    // height needs both.
    const int32_t caption = (style & WS_CAPTION) == WS_CAPTION ? captionheight : 0;
    return {side, side + caption, side, side};
}

void winclientsize(const platformwindow* window, int32_t* width, int32_t* height) {
    const winframeinsets f = winframefor(window->style);
    const int32_t w = window->width - f.left - f.right;
    const int32_t h = window->height - f.top - f.bottom;
    *width = w > 0 ? w : 0;
    *height = h > 0 ? h : 0;
}

point32 winclientorigin(const platformwindow* window) {
    const winframeinsets f = winframefor(window->style);
    return {window->x + f.left, window->y + f.top};
}

// Moves the focus to a live window; activating the one that already has it sends nothing.
// winforeground changes before the first message, so a procedure that asks for the foreground
// window gets the new one.
void winactivate(windowhandle window) {
    if (!winlivewindow(window) || winforeground == window) {
        return;
    }
    const windowhandle previous = winforeground;
    winforeground = window;
    if (previous && winlivewindow(previous)) {
        // The focus moves between our own windows: what the previous one held is lost at
        // once, as on any focus loss.
        winclearkeystate();
        if (activeinputhooks.focuslost) {
            activeinputhooks.focuslost();
        }
        sendmessage(previous, WM_ACTIVATE, activationword(previous, WA_INACTIVE), 0);
    } else {
        // No live window of ours had the focus, so the program as a whole becomes active and
        // WM_ACTIVATEAPP comes before WM_ACTIVATE.
        sendmessage(window, WM_ACTIVATEAPP, 1, 0);
    }
    // The message just sent may have destroyed the window.
    if (winlivewindow(window)) {
        sendmessage(window, WM_ACTIVATE, activationword(window, WA_ACTIVE), 0);
    }
}

// Does nothing unless the window holds the focus. winforeground is cleared first, so a nested call
// from one of the procedures below returns at once, and key state is gone before WM_ACTIVATE
// arrives.
void windeactivate(windowhandle window) {
    if (!window || winforeground != window) {
        return;
    }
    winforeground = nullptr;
    winclearkeystate();
    if (activeinputhooks.focuslost) {
        activeinputhooks.focuslost();
    }
    if (winlivewindow(window)) {
        sendmessage(window, WM_ACTIVATE, activationword(window, WA_INACTIVE), 0);
    }
    if (winlivewindow(window)) {
        sendmessage(window, WM_ACTIVATEAPP, 0, 0);
    }
}

windowhandle createwindow(uint32_t exstyle, const char* classname, const char* title,
                          uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                          instancehandle instance) {
    // Tested before the class lookup and the table, so an armed fault leaves both untouched.
    if (systakefault(WINFAULT_CREATEWINDOW) != 0) {
        return nullptr;
    }
    const winclassrecord* cls = winlookupclass(classname, instance);
    if (!cls) {
        return nullptr;
    }
    for (platformwindow& w : winwindowtable) {
        if (w.inuse) {
            continue;
        }
        // Clearing the slot also puts the zero at the end of the title: strncpy copies at most
        // size - 1 characters, and a longer title is cut there.
        w = {};
        w.inuse = 1;
        // The procedure is copied from the class, so unregistering the class later does not affect
        // this window.
        w.procedure = cls->procedure;
        w.instance = instance;
        if (title) {
            std::strncpy(w.title.data(), title, w.title.size() - 1);
        }
        w.style = style;
        w.exstyle = exstyle;
        w.x = winclampposition(x);
        w.y = winclampposition(y);
        w.width = winclampsize(width);
        w.height = winclampsize(height);
        // The machine sees a completely filled record. If it cannot open the window, the slot is
        // freed again and the procedure has received nothing.
        if (!winactivemachine().openwindow(&w)) {
            w = {};
            return nullptr;
        }
        return &w;
    }
    return nullptr;
}

int32_t destroywindow(windowhandle window) {
    // The destroying flag makes a second call from within WM_DESTROY or the deactivation messages
    // return 0 instead of starting over.
    if (!winlivewindow(window) || window->destroying) {
        return 0;
    }
    window->destroying = 1;
    windeactivate(window);
    // The slot is still live here, so the procedure can query its window during WM_DESTROY.
    sendmessage(window, WM_DESTROY, 0, 0);
    winactivemachine().closewindow(window);
    // Purged after the last message to the procedure, so posts made by its handlers go too, and
    // before the slot is freed, since a later window may get the same handle.
    winpurgemessages(window);
    *window = {};
    return 1;
}

int32_t iswindow(windowhandle window) {
    return winlivewindow(window);
}

// The result is the visibility before the call, whatever the command did. An unknown command
// changes nothing.
int32_t showwindow(windowhandle window, int32_t command) {
    if (!winlivewindow(window)) {
        return 0;
    }
    const int32_t wasvisible = window->visible;
    switch (command) {
    case SW_HIDE:
        window->visible = 0;
        winactivemachine().updatewindow(window);
        windeactivate(window);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        window->visible = 1;
        // Minimising an already minimised window sends no second WM_SIZE, but still gives up the
        // focus.
        if (!window->iconic) {
            window->iconic = 1;
            winactivemachine().updatewindow(window);
            sendmessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        windeactivate(window);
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
        winactivemachine().updatewindow(window);
        if (command != SW_SHOWNOACTIVATE && command != SW_SHOWNA) {
            // Runs before restorewindow clears iconic, so a minimised window being restored gets
            // WM_ACTIVATE with wParam 0x10001 and its WM_SIZE afterwards.
            winactivate(window);
        }
        if (!winlivewindow(window)) {
            return wasvisible;
        }
        if (restore) {
            restorewindow(window);
        } else if (!wasvisible && !window->iconic) {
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

void winmachinerestored(windowhandle window) {
    if (window->iconic) {
        restorewindow(window);
    } else {
        sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
        invalidaterect(window, nullptr, 1);
    }
}

// Takes a minimise that has already happened on the machine, so the machine is not called back.
// The focus is left as it is, unlike in showwindow, and a report for a window already marked
// minimised sends nothing.
void winmachineminimised(windowhandle window) {
    if (window->iconic) {
        return;
    }
    window->iconic = 1;
    sendmessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
}

// Converts the client size to the stored outer size: 640 x 480 under WS_OVERLAPPEDWINDOW becomes
// 648 x 507. Negative sizes count as 0, and the sum is 64-bit so that it cannot overflow before
// the clamp. A minimised window keeps the new size without a WM_SIZE.
void winmachineresized(windowhandle window, int32_t clientwidth, int32_t clientheight) {
    const winframeinsets f = winframefor(window->style);
    window->width =
        winclampsize(static_cast<int64_t>(clientwidth > 0 ? clientwidth : 0) + f.left + f.right);
    window->height =
        winclampsize(static_cast<int64_t>(clientheight > 0 ? clientheight : 0) + f.top + f.bottom);
    if (!window->iconic) {
        sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
    }
    if (winlivewindow(window)) {
        invalidaterect(window, nullptr, 1);
    }
}

// Stores the outer corner: a client origin of (100, 100) under WS_OVERLAPPEDWINDOW gives (96, 77).
// The repaint asks for no erase.
void winmachinemoved(windowhandle window, int32_t clientx, int32_t clienty) {
    const winframeinsets f = winframefor(window->style);
    window->x = winclampposition(static_cast<int64_t>(clientx) - f.left);
    window->y = winclampposition(static_cast<int64_t>(clienty) - f.top);
    invalidaterect(window, nullptr, 0);
}

int32_t updatewindow(windowhandle window) {
    if (!winlivewindow(window)) {
        return 0;
    }
    if (!window->needpaint) {
        return 1;
    }
    // Both flags are cleared before their message is sent, so an invalidation made inside the
    // handler is not wiped out on return.
    window->needpaint = 0;
    if (window->neederase) {
        window->neederase = 0;
        sendmessage(window, WM_ERASEBKGND, 0, 0);
    }
    if (winlivewindow(window)) {
        sendmessage(window, WM_PAINT, 0, 0);
    }
    return 1;
}

int32_t invalidaterect(windowhandle window, const rect32*, int32_t erase) {
    if (!winlivewindow(window)) {
        return 0;
    }
    window->needpaint = 1;
    // Erasing is only ever added: a later call with erase 0 does not cancel an earlier request.
    if (erase) {
        window->neederase = 1;
    }
    return 1;
}

// The outer rectangle stays, so a new frame style changes the client size, and no WM_SIZE is sent
// from here; movewindow sends one. A previous value of 0 looks the same as a failure.
int32_t setwindowlong(windowhandle window, int32_t index, int32_t value) {
    if (!winlivewindow(window)) {
        return 0;
    }
    uint32_t* field = index == GWL_STYLE     ? &window->style
                      : index == GWL_EXSTYLE ? &window->exstyle
                                             : nullptr;
    if (!field) {
        return 0;
    }
    const uint32_t previous = *field;
    *field = static_cast<uint32_t>(value);
    winactivemachine().updatewindow(window);
    return static_cast<int32_t>(previous);
}

int32_t getwindowlong(windowhandle window, int32_t index) {
    if (!winlivewindow(window)) {
        return 0;
    }
    if (index == GWL_STYLE) {
        return static_cast<int32_t>(window->style);
    }
    if (index == GWL_EXSTYLE) {
        return static_cast<int32_t>(window->exstyle);
    }
    return 0;
}

int32_t movewindow(windowhandle window, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t repaint) {
    if (!winlivewindow(window)) {
        return 0;
    }
    window->x = winclampposition(x);
    window->y = winclampposition(y);
    window->width = winclampsize(width);
    window->height = winclampsize(height);
    winactivemachine().updatewindow(window);
    // WM_SIZE goes out even when the size did not change, but not while the window is minimised.
    if (!window->iconic) {
        sendmessage(window, WM_SIZE, SIZE_RESTORED, sizelparam(window));
    }
    if (repaint && winlivewindow(window)) {
        invalidaterect(window, nullptr, 1);
    }
    return 1;
}

int32_t getclientrect(windowhandle window, rect32* rect) {
    if (!winlivewindow(window) || !rect) {
        return 0;
    }
    int32_t w, h;
    winclientsize(window, &w, &h);
    *rect = {0, 0, w, h};
    return 1;
}

int32_t getwindowrect(windowhandle window, rect32* rect) {
    if (!winlivewindow(window) || !rect) {
        return 0;
    }
    *rect = {window->x, window->y, window->x + window->width, window->y + window->height};
    return 1;
}

// Adds the client origin, so (0, 0) in a WS_OVERLAPPEDWINDOW at (100, 50) becomes (104, 73). The
// sum is 64-bit, then held to 32 bits.
int32_t clienttoscreen(windowhandle window, point32* point) {
    if (!winlivewindow(window) || !point) {
        return 0;
    }
    const point32 origin = winclientorigin(window);
    point->x = winsaturate32(static_cast<int64_t>(point->x) + origin.x);
    point->y = winsaturate32(static_cast<int64_t>(point->y) + origin.y);
    return 1;
}

windowhandle getforegroundwindow() {
    return winforeground;
}

windowhandle getactivewindow() {
    return winforeground;
}

int32_t isiconic(windowhandle window) {
    return winlivewindow(window) ? window->iconic : 0;
}

int32_t getsystemmetrics(int32_t index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) {
        return 0;
    }
    int32_t w = 0, h = 0;
    // The display service's hook takes precedence here, while machinescreensize always asks the
    // machine.
    if (activedisplayhooks.screensize) {
        activedisplayhooks.screensize(&w, &h);
    } else {
        machinescreensize(&w, &h);
    }
    return index == SM_CXSCREEN ? w : h;
}

// Holds the factor in range: 0 becomes 1 and 20 becomes 8. Open windows are not updated.
void winsetzoom(int32_t zoom) {
    winzoomfactor = zoom < 1 ? 1 : zoom > WIN_MAXZOOM ? WIN_MAXZOOM : zoom;
}

int32_t winzoom() {
    return winzoomfactor;
}

void machinescreensize(int32_t* width, int32_t* height) {
    // Locals give the machine valid pointers, so a caller may pass null for a value it does not
    // want.
    int32_t w = 0, h = 0;
    winactivemachine().screensize(&w, &h);
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
}

void machineusablearea(point32* origin, int32_t* width, int32_t* height) {
    point32 o{0, 0};
    int32_t w = 0, h = 0;
    winactivemachine().usablearea(&o, &w, &h);
    if (origin) {
        *origin = o;
    }
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
}

int32_t getcursorpos(point32* point) {
    if (!point) {
        return 0;
    }
    winactivemachine().getcursor(point);
    return 1;
}

int32_t setcursorpos(int32_t x, int32_t y) {
    winactivemachine().setcursor(x, y);
    return 1;
}

void setrelativemouse(int32_t on) {
    winactivemachine().relativemouse(on ? 1 : 0);
}
