// The one path from machine events (SDL or the headless script) to window messages and the
// input service's hooks.
#include "platform/core/internal/machine.h"
#include "platform/core/platformhooks.h"

namespace {

constexpr uint32_t keyleftctrl = 0x1D;
constexpr uint32_t keyrightctrl = 0x1D + 128;
constexpr uint32_t keyleftalt = 0x38;
constexpr uint32_t keyrightalt = 0x38 + 128;
constexpr uint32_t keyf10 = 0x44;

// Mouse button flags in the wParam of mouse messages.
constexpr uint32_t mklbutton = 0x0001;
constexpr uint32_t mkrbutton = 0x0002;
constexpr uint32_t mkmbutton = 0x0010;
constexpr uint32_t mkxbutton1 = 0x0020;
constexpr std::array<uint32_t, 4> buttonflags{mklbutton, mkrbutton, mkmbutton, mkxbutton1};

std::array<uint8_t, 256> keydown{};
int32_t altgrdown = 0; // right Alt is held as AltGr
uint32_t mousebuttonstate = 0;

int32_t altheld() {
    return keydown[keyleftalt] || keydown[keyrightalt];
}

int32_t ctrlheld() {
    return keydown[keyleftctrl] || keydown[keyrightctrl] || altgrdown;
}

int32_t keylparam(uint32_t keycode, int32_t down, int32_t repeat, int32_t alt) {
    uint32_t l = 1 | (keycode & 0x7F) << 16;
    if (keycode & 0x80) {
        l |= KEYFLAG_EXTENDED;
    }
    if (alt) {
        l |= KEYFLAG_ALT;
    }
    if (!down) {
        l |= KEYFLAG_PREVIOUS | KEYFLAG_UP;
    } else if (repeat) {
        l |= KEYFLAG_PREVIOUS;
    }
    return static_cast<int32_t>(l);
}

// Keys pressed with Alt held and Ctrl not (Alt itself included), and F10 without Ctrl, are
// system keys. Ctrl+Alt, and AltGr, type characters as plain keys do. A key-up takes the
// modifier state from before it, so releasing Alt is a system key-up too.
// A key without a set-1 code (keycode 0) becomes a key message with scan code 0 and
// VK_NOCODE; the input devices have no object for it, and since several keys may share it,
// its presses are never taken for repeats.
void handlekey(const winmachineevent* e) {
    const uint32_t keycode = e->keycode & 0xFF;
    const int32_t down = e->down ? 1 : 0;
    const int32_t repeat = keycode && down && keydown[keycode];
    const int32_t altbefore = altheld();
    const int32_t ctrlbefore = ctrlheld();
    if (keycode) {
        keydown[keycode] = static_cast<uint8_t>(down);
    }
    if (keycode == keyrightalt) {
        altgrdown = down && e->altgr ? 1 : 0;
    }
    const int32_t alt = down ? altheld() : altbefore;
    const int32_t ctrl = down ? ctrlheld() : ctrlbefore;
    const int32_t sys = !ctrl && (alt || keycode == keyf10);
    // The input devices see transitions only, as a keyboard reports them.
    if (keycode && !repeat && activeinputhooks.key) {
        activeinputhooks.key(keycode, down, e->timems);
    }
    windowmessage m{};
    m.window = e->window;
    m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wparam = keycode ? keycode : VK_NOCODE;
    m.lparam = keylparam(keycode, down, repeat, alt);
    m.time = e->timems;
    m.character = down ? (e->character & 0xFF) : 0;
    winpostmachinemessage(&m);
}

int32_t pointlparam(int32_t x, int32_t y) {
    return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFF) |
                                (static_cast<uint32_t>(y) & 0xFFFF) << 16);
}

void handlemouse(const winmachineevent* e) {
    const uint32_t time = e->timems;
    switch (e->kind) {
    case WINEVENT_MOUSEMOVE: {
        if ((e->dx || e->dy) && activeinputhooks.mousemotion) {
            activeinputhooks.mousemotion(e->dx, e->dy, time);
        }
        const windowmessage m{
            e->window, WM_MOUSEMOVE, mousebuttonstate, pointlparam(e->x, e->y), time, 0};
        winpostmachinemessage(&m);
        break;
    }
    case WINEVENT_MOUSEWHEEL: {
        const int32_t delta = e->dx * WHEEL_DELTA;
        if (activeinputhooks.mousewheel) {
            activeinputhooks.mousewheel(delta, time);
        }
        point32 cursor{0, 0};
        getcursorpos(&cursor);
        const windowmessage m{e->window,
                              WM_MOUSEWHEEL,
                              (static_cast<uint32_t>(delta) & 0xFFFF) << 16 | mousebuttonstate,
                              pointlparam(cursor.x, cursor.y),
                              time,
                              0};
        winpostmachinemessage(&m);
        break;
    }
    case WINEVENT_MOUSEBUTTON: {
        if (e->button < 0 || e->button > 3) {
            return;
        }
        const uint32_t flag = buttonflags[static_cast<std::size_t>(e->button)];
        if (e->down) {
            mousebuttonstate |= flag;
        } else {
            mousebuttonstate &= ~flag;
        }
        if (activeinputhooks.mousebutton) {
            activeinputhooks.mousebutton(e->button, e->down ? 1 : 0, time);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

void winclearkeystate() {
    keydown.fill(0);
    altgrdown = 0;
    mousebuttonstate = 0;
}

void winhandlemachineevent(const winmachineevent* e) {
    if (!winlivewindow(e->window)) {
        return;
    }
    windowhandle w = e->window;
    switch (e->kind) {
    case WINEVENT_KEY:
        handlekey(e);
        break;
    case WINEVENT_TEXT:
        if (e->character && e->character < 256) {
            const windowmessage m{w, WM_CHAR, e->character, 1, e->timems, 0};
            winpostmachinemessage(&m);
        }
        break;
    case WINEVENT_FOCUS:
        if (e->down) {
            winactivate(w);
        } else {
            windeactivate(w);
        }
        break;
    case WINEVENT_RESIZE:
        winmachineresized(w, e->width, e->height);
        break;
    case WINEVENT_MINIMISE:
        winmachineminimised(w);
        break;
    case WINEVENT_RESTORE:
        winmachinerestored(w);
        break;
    case WINEVENT_CLOSE:
        postmessage(w, WM_CLOSE, 0, 0);
        break;
    case WINEVENT_EXPOSE:
        invalidaterect(w, nullptr, 1);
        break;
    case WINEVENT_MOVE:
        winmachinemoved(w, e->x, e->y);
        break;
    case WINEVENT_MOUSEMOVE:
    case WINEVENT_MOUSEWHEEL:
    case WINEVENT_MOUSEBUTTON:
        handlemouse(e);
        break;
    }
}
