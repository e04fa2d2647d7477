// The one path from machine events (SDL or the headless script) to window messages and the
// input service's hooks.
#include "platform/core/corestate.h"
#include "platform/core/platformhooks.h"

constexpr uint32_t KEY_LEFTCTRL = 0x1D;
constexpr uint32_t KEY_RIGHTCTRL = 0x1D + 128;
constexpr uint32_t KEY_LEFTALT = 0x38;
constexpr uint32_t KEY_RIGHTALT = 0x38 + 128;
constexpr uint32_t KEY_F10 = 0x44;

// Mouse button flags in the wParam of mouse messages.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_MBUTTON = 0x0010;
constexpr uint32_t MK_XBUTTON1 = 0x0020;
constexpr std::array<uint32_t, 4> buttonflags{MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1};

static std::array<uint8_t, 256> keydown{};
static int32_t altgrdown = 0; // right Alt is held as AltGr
static uint32_t mousebuttonstate = 0;

void clearkeystate() {
    keydown.fill(0);
    altgrdown = 0;
    mousebuttonstate = 0;
}

static int32_t altheld() {
    return keydown[KEY_LEFTALT] || keydown[KEY_RIGHTALT];
}

static int32_t ctrlheld() {
    return keydown[KEY_LEFTCTRL] || keydown[KEY_RIGHTCTRL] || altgrdown;
}

static int32_t keylparam(uint32_t keycode, int32_t down, int32_t repeat, int32_t alt) {
    uint32_t l = 1 | (keycode & 0x7F) << 16;
    if (keycode & 0x80)
        l |= KEYFLAG_EXTENDED;
    if (alt)
        l |= KEYFLAG_ALT;
    if (!down)
        l |= KEYFLAG_PREVIOUS | KEYFLAG_UP;
    else if (repeat)
        l |= KEYFLAG_PREVIOUS;
    return (int32_t)l;
}

// Keys pressed with Alt held and Ctrl not (Alt itself included), and F10 without Ctrl, are
// system keys. Ctrl+Alt, and AltGr, type characters as plain keys do. A key-up takes the
// modifier state from before it, so releasing Alt is a system key-up too.
// A key without a set-1 code (keycode 0) becomes a key message with scan code 0 and
// VK_NOCODE; the input devices have no object for it, and since several keys may share it,
// its presses are never taken for repeats.
static void handlekey(const machineevent* e) {
    const uint32_t keycode = e->keycode & 0xFF;
    const int32_t down = e->down ? 1 : 0;
    const int32_t repeat = keycode && down && keydown[keycode];
    const int32_t altbefore = altheld();
    const int32_t ctrlbefore = ctrlheld();
    if (keycode)
        keydown[keycode] = (uint8_t)down;
    if (keycode == KEY_RIGHTALT)
        altgrdown = down && e->altgr ? 1 : 0;
    const int32_t alt = down ? altheld() : altbefore;
    const int32_t ctrl = down ? ctrlheld() : ctrlbefore;
    const int32_t sys = !ctrl && (alt || keycode == KEY_F10);
    // The input devices see transitions only, as a keyboard reports them.
    if (keycode && !repeat && activeinputhooks.key)
        activeinputhooks.key(keycode, down, e->timems);
    windowmessage m{};
    m.window = e->window;
    m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wparam = keycode ? keycode : VK_NOCODE;
    m.lparam = keylparam(keycode, down, repeat, alt);
    m.time = e->timems;
    m.character = down ? (e->character & 0xFF) : 0;
    postmachinemessage(&m);
}

static int32_t pointlparam(int32_t x, int32_t y) {
    return (int32_t)(((uint32_t)x & 0xFFFF) | ((uint32_t)y & 0xFFFF) << 16);
}

static void handlemouse(const machineevent* e) {
    const uint32_t time = e->timems;
    switch (e->kind) {
    case MACHINE_MOUSEMOVE: {
        if ((e->dx || e->dy) && activeinputhooks.mousemotion)
            activeinputhooks.mousemotion(e->dx, e->dy, time);
        const windowmessage m{
            e->window, WM_MOUSEMOVE, mousebuttonstate, pointlparam(e->x, e->y), time, 0};
        postmachinemessage(&m);
        break;
    }
    case MACHINE_MOUSEWHEEL: {
        const int32_t delta = e->dx * WHEEL_DELTA;
        if (activeinputhooks.mousewheel)
            activeinputhooks.mousewheel(delta, time);
        point32 cursor{0, 0};
        getcursorpos(&cursor);
        const windowmessage m{e->window,
                              WM_MOUSEWHEEL,
                              ((uint32_t)delta & 0xFFFF) << 16 | mousebuttonstate,
                              pointlparam(cursor.x, cursor.y),
                              time,
                              0};
        postmachinemessage(&m);
        break;
    }
    case MACHINE_MOUSEBUTTON:
        if (e->button < 0 || e->button > 3)
            return;
        if (e->down)
            mousebuttonstate |= buttonflags[e->button];
        else
            mousebuttonstate &= ~buttonflags[e->button];
        if (activeinputhooks.mousebutton)
            activeinputhooks.mousebutton(e->button, e->down ? 1 : 0, time);
        break;
    default:
        break;
    }
}

void handlemachineevent(const machineevent* e) {
    if (!livewindow(e->window))
        return;
    windowhandle w = e->window;
    switch (e->kind) {
    case MACHINE_KEY:
        handlekey(e);
        break;
    case MACHINE_TEXT:
        if (e->character && e->character < 256) {
            const windowmessage m{w, WM_CHAR, e->character, 1, e->timems, 0};
            postmachinemessage(&m);
        }
        break;
    case MACHINE_FOCUS:
        if (e->down)
            activatewindow(w);
        else
            deactivatewindow(w);
        break;
    case MACHINE_RESIZE:
        machineresized(w, e->width, e->height);
        break;
    case MACHINE_MINIMISE:
        machineminimised(w);
        break;
    case MACHINE_RESTORE:
        machinerestored(w);
        break;
    case MACHINE_CLOSE:
        postmessage(w, WM_CLOSE, 0, 0);
        break;
    case MACHINE_EXPOSE:
        invalidaterect(w, nullptr, 1);
        break;
    case MACHINE_MOVE:
        machinemoved(w, e->x, e->y);
        break;
    case MACHINE_MOUSEMOVE:
    case MACHINE_MOUSEWHEEL:
    case MACHINE_MOUSEBUTTON:
        handlemouse(e);
        break;
    }
}
