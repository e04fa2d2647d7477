// Test controls: the headless machine's script of machine events.
#include "platform/core/internal/headlessstate.h"
#include "platform/core/testing/coretesting.h"

namespace {

// Queues made-up machine events for the headless machine in a fixed ring inside winheadless, in
// the order of the calls. Each event function fills in an event and passes it through addevent to
// addscript, whose result it returns. An event carries the time at which it was scripted, so a
// test that needs a certain time must set it first.
constexpr uint32_t keyrightalt = 0x38 | 0x80;

// A full ring refuses the new entry with WINERR_BADSTATE and keeps the queued ones, so tests
// should check the result.
int32_t addscript(const winscriptentry& entry) {
    winheadlessstate& h = winheadless;
    if (h.scriptcount == WIN_SCRIPTSIZE) {
        return WINERR_BADSTATE;
    }
    // The free place lies scriptcount entries past the head and wraps round: with the head on the
    // last index and two entries queued, the new one goes to index 1.
    h.script[static_cast<std::size_t>((h.scripthead + h.scriptcount) % WIN_SCRIPTSIZE)] = entry;
    h.scriptcount++;
    return 0;
}

int32_t addevent(const winmachineevent& event) {
    // The leading 0 marks an entry that carries an event; scriptwait queues a 1 instead.
    return addscript({0, event});
}

winmachineevent scriptevent(winmachineeventkind kind, windowhandle window) {
    winmachineevent e{};
    e.kind = kind;
    e.window = window;
    e.timems = wintimems();
    return e;
}

} // namespace

int32_t scriptkey(windowhandle window, uint32_t scancode, int32_t extended, int32_t down,
                  uint32_t character) {
    winmachineevent e = scriptevent(WINEVENT_KEY, window);
    // Bit 0x80 holds the extended flag, so only the low seven bits of the scancode are kept: 0x38
    // extended gives 0xB8, the value of keyrightalt. A scancode with none of those bits gives 0
    // even when extended, not a bare 0x80.
    e.keycode = (scancode & 0x7F) ? (scancode & 0x7F) | (extended ? 0x80u : 0u) : 0u;
    e.down = down ? 1 : 0;
    e.character = character;
    return addevent(e);
}

int32_t scriptaltgr(windowhandle window, int32_t down) {
    winmachineevent e = scriptevent(WINEVENT_KEY, window);
    e.keycode = keyrightalt;
    e.down = down ? 1 : 0;
    e.altgr = 1;
    return addevent(e);
}

int32_t scripttext(windowhandle window, uint32_t character) {
    winmachineevent e = scriptevent(WINEVENT_TEXT, window);
    e.character = character;
    return addevent(e);
}

int32_t scriptfocus(windowhandle window, int32_t gained) {
    winmachineevent e = scriptevent(WINEVENT_FOCUS, window);
    e.down = gained ? 1 : 0;
    return addevent(e);
}

int32_t scriptresize(windowhandle window, int32_t clientwidth, int32_t clientheight) {
    winmachineevent e = scriptevent(WINEVENT_RESIZE, window);
    e.width = clientwidth;
    e.height = clientheight;
    return addevent(e);
}

int32_t scriptminimise(windowhandle window) {
    return addevent(scriptevent(WINEVENT_MINIMISE, window));
}

int32_t scriptrestore(windowhandle window) {
    return addevent(scriptevent(WINEVENT_RESTORE, window));
}

int32_t scriptclosebutton(windowhandle window) {
    return addevent(scriptevent(WINEVENT_CLOSE, window));
}

int32_t scriptexpose(windowhandle window) {
    return addevent(scriptevent(WINEVENT_EXPOSE, window));
}

int32_t scriptmove(windowhandle window, int32_t x, int32_t y) {
    winmachineevent e = scriptevent(WINEVENT_MOVE, window);
    e.x = x;
    e.y = y;
    return addevent(e);
}

int32_t scriptmousemove(windowhandle window, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    winmachineevent e = scriptevent(WINEVENT_MOUSEMOVE, window);
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    return addevent(e);
}

int32_t scriptmousewheel(windowhandle window, int32_t notches) {
    winmachineevent e = scriptevent(WINEVENT_MOUSEWHEEL, window);
    // The notches travel in dx, sign included; x and y stay 0.
    e.dx = notches;
    return addevent(e);
}

int32_t scriptmousebutton(windowhandle window, int32_t button, int32_t down) {
    winmachineevent e = scriptevent(WINEVENT_MOUSEBUTTON, window);
    e.button = button;
    e.down = down ? 1 : 0;
    return addevent(e);
}

int32_t scriptpending() {
    return winheadless.scriptcount;
}

int32_t scriptwait() {
    // A wait takes a place in the ring like an event and counts in scriptpending, but its event is
    // blank, without a time.
    return addscript({1, winmachineevent{}});
}

int32_t headlesswaits() {
    return winheadless.waits;
}

int32_t headlessstarvedwaits() {
    return winheadless.starvedwaits;
}
