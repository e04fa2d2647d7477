// The headless machine: no display; a virtual screen and cursor, a script of machine events,
// and the last picture and message box kept for tests.
#include "platform/core/testing/coretesting.h"
#include "platform/core/corestate.h"

#include <cstring>
#include <vector>

// Plays the part of a display for tests: the script functions queue machine events in a ring, and
// headlessnext hands them out oldest first. What the core shows is copied into static storage,
// where the getters read it back. The operations are reached through the headlessmachine table at
// the end. All of this state lasts for the whole process, so one test sees what the last one left
// until resetheadless runs.
constexpr int32_t SCRIPTSIZE = 256;
constexpr int32_t DEFAULTSCREENWIDTH = 1024;
constexpr int32_t DEFAULTSCREENHEIGHT = 768;
constexpr int32_t BOXTEXTSIZE = 4096;

static std::array<machineevent, SCRIPTSIZE> script{};
static int32_t scripthead = 0;
static int32_t scriptcount = 0;

static int32_t screenwidth = DEFAULTSCREENWIDTH;
static int32_t screenheight = DEFAULTSCREENHEIGHT;
static point32 cursor{0, 0};
static int32_t relativemouse = 0;

static std::vector<uint32_t> picture;
static headlesspicture pictureinfo{};

static char boxcaption[BOXTEXTSIZE];
static char boxtext[BOXTEXTSIZE];
static headlessbox boxinfo{nullptr, boxcaption, boxtext, 0};

// A full ring refuses the new event and keeps the ones it holds, so callers need to check the
// result.
static int32_t addscript(const machineevent& e) {
    if (scriptcount == SCRIPTSIZE)
        return CORE_ERR_BADSTATE;
    // The slot behind the newest entry: with scripthead 250 and scriptcount 10 it is 260 % 256 =
    // 4.
    script[(scripthead + scriptcount) % SCRIPTSIZE] = e;
    scriptcount++;
    return 0;
}

// Starts from a zeroed event, so fields a kind does not set read as 0. The time is taken when the
// event is scripted, not when it is handed out.
static machineevent scriptevent(machineeventkind kind, windowhandle window) {
    machineevent e{};
    e.kind = kind;
    e.window = window;
    e.timems = coretimems();
    return e;
}

int32_t scriptkey(windowhandle window, uint32_t scancode, int32_t extended, int32_t down,
                  uint32_t character) {
    machineevent e = scriptevent(MACHINE_KEY, window);
    // Keeps the low seven bits and adds 128 for extended: 0x48 extended becomes 0xC8. When those
    // bits are 0 the result is 0, no key, even with extended set.
    e.keycode = (scancode & 0x7F) ? (scancode & 0x7F) | (extended ? 0x80u : 0u) : 0u;
    e.down = down ? 1 : 0;
    e.character = character;
    return addscript(e);
}

int32_t scriptaltgr(windowhandle window, int32_t down) {
    machineevent e = scriptevent(MACHINE_KEY, window);
    // 0xB8, the code scriptkey makes from 0x38 extended; only altgr tells the two apart.
    e.keycode = 0x38 | 0x80u;
    e.down = down ? 1 : 0;
    e.altgr = 1;
    return addscript(e);
}

int32_t scripttext(windowhandle window, uint32_t character) {
    machineevent e = scriptevent(MACHINE_TEXT, window);
    e.character = character;
    return addscript(e);
}

int32_t scriptfocus(windowhandle window, int32_t gained) {
    machineevent e = scriptevent(MACHINE_FOCUS, window);
    e.down = gained ? 1 : 0;
    return addscript(e);
}

int32_t scriptresize(windowhandle window, int32_t clientwidth, int32_t clientheight) {
    machineevent e = scriptevent(MACHINE_RESIZE, window);
    e.width = clientwidth;
    e.height = clientheight;
    return addscript(e);
}

int32_t scriptminimise(windowhandle window) {
    return addscript(scriptevent(MACHINE_MINIMISE, window));
}

int32_t scriptrestore(windowhandle window) {
    return addscript(scriptevent(MACHINE_RESTORE, window));
}

int32_t scriptclosebutton(windowhandle window) {
    return addscript(scriptevent(MACHINE_CLOSE, window));
}

int32_t scriptexpose(windowhandle window) {
    return addscript(scriptevent(MACHINE_EXPOSE, window));
}

int32_t scriptmove(windowhandle window, int32_t x, int32_t y) {
    machineevent e = scriptevent(MACHINE_MOVE, window);
    e.x = x;
    e.y = y;
    return addscript(e);
}

int32_t scriptmousemove(windowhandle window, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    machineevent e = scriptevent(MACHINE_MOUSEMOVE, window);
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    return addscript(e);
}

int32_t scriptmousewheel(windowhandle window, int32_t notches) {
    machineevent e = scriptevent(MACHINE_MOUSEWHEEL, window);
    e.dx = notches;
    return addscript(e);
}

int32_t scriptmousebutton(windowhandle window, int32_t button, int32_t down) {
    machineevent e = scriptevent(MACHINE_MOUSEBUTTON, window);
    e.button = button;
    e.down = down ? 1 : 0;
    return addscript(e);
}

int32_t scriptpending() {
    return scriptcount;
}

void setheadlessscreensize(int32_t width, int32_t height) {
    // One bad side rejects both, so the old width and height stay together as a pair.
    if (width < 1 || height < 1)
        return;
    screenwidth = width;
    screenheight = height;
}

void getheadlesspicture(headlesspicture* out) {
    if (!out)
        return;
    *out = pictureinfo;
    // Points into this file's own buffer, which the next present or reset changes; copy the pixels
    // to keep them. Null until something has been presented.
    out->pixels = pictureinfo.count ? picture.data() : nullptr;
}

// The copy still points at boxcaption and boxtext, so a later box or a reset changes the text seen
// through it.
void getheadlessmessagebox(headlessbox* out) {
    if (out)
        *out = boxinfo;
}

int32_t headlessrelativemouse() {
    return relativemouse;
}

void resetheadless() {
    for (platformwindow& w : windowtable) {
        // Closing comes before the record is wiped, because the record holds the machine's window
        // pointer.
        if (w.inuse)
            activemachine().closewindow(&w);
        w = {};
    }
    classtable.fill({});
    foregroundwindow = nullptr;
    resetqueue();
    scripthead = 0;
    scriptcount = 0;
    screenwidth = DEFAULTSCREENWIDTH;
    screenheight = DEFAULTSCREENHEIGHT;
    cursor = {0, 0};
    relativemouse = 0;
    picture.clear();
    // This also zeroes count, which makes getheadlesspicture return null pixels again.
    pictureinfo = {};
    boxcaption[0] = 0;
    boxtext[0] = 0;
    // The two buffer pointers are set again here, as an empty struct would leave them null.
    boxinfo = {nullptr, boxcaption, boxtext, 0};
    setheadlesstime(0);
}

static int32_t headlessopen(platformwindow*) {
    return 1;
}

static void headlessclose(platformwindow*) {}

static void headlessupdate(platformwindow*) {}

static int32_t headlessnext(machineevent* out) {
    if (scriptcount == 0)
        return 0;
    *out = script[scripthead];
    scripthead = (scripthead + 1) % SCRIPTSIZE;
    scriptcount--;
    // The cursor moves when the event is taken, not when it is scripted. An event for a window
    // that is gone is still delivered, but leaves the cursor alone.
    if (out->kind == MACHINE_MOUSEMOVE && livewindow(out->window)) {
        const point32 origin = clientorigin(out->window);
        // With the client origin at 100 and x at 20 the cursor goes to 120. The sum is made in 64
        // bits, since a scripted x can be any 32-bit value.
        cursor = {saturate32((int64_t)origin.x + out->x), saturate32((int64_t)origin.y + out->y)};
    }
    return 1;
}

static int32_t headlesshasevent() {
    return scriptcount > 0;
}

// Nothing can arrive while the test waits, so waiting returns at once.
static void headlesswait() {}

static void headlesspresent(platformwindow* window, const uint32_t* pixels, int32_t width,
                            int32_t height, int32_t fullscreen) {
    // Takes a copy, so the picture outlives the caller's buffer. Neither size may be negative, as
    // the cast would turn it into a huge count.
    picture.assign(pixels, pixels + (size_t)width * (size_t)height);
    pictureinfo.window = window;
    pictureinfo.width = width;
    pictureinfo.height = height;
    pictureinfo.fullscreen = fullscreen;
    pictureinfo.count++;
}

static void headlessscreensize(int32_t* width, int32_t* height) {
    *width = screenwidth;
    *height = screenheight;
}

static void headlessgetcursor(point32* point) {
    *point = cursor;
}

static void headlesssetcursor(int32_t x, int32_t y) {
    cursor = {x, y};
}

static void headlessrelative(int32_t on) {
    relativemouse = on;
}

static void copytext(char* to, const char* from) {
    std::strncpy(to, from, BOXTEXTSIZE - 1);
    // strncpy writes no terminator when the source has 4095 characters or more, so the last byte
    // is set here.
    to[BOXTEXTSIZE - 1] = 0;
}

// Records the box but returns 0, the answer for a box that was not shown, so the core prints it
// too.
static int32_t headlessshowbox(platformwindow* owner, const char* text, const char* caption) {
    copytext(boxtext, text);
    copytext(boxcaption, caption);
    boxinfo.owner = owner;
    boxinfo.caption = boxcaption;
    boxinfo.text = boxtext;
    boxinfo.count++;
    return 0;
}

// Filled by position, so the order must match the members of machineops. Swapping headlessclose
// and headlessupdate would still compile, as their signatures are the same.
const machineops headlessmachine{headlessopen,      headlessclose,      headlessupdate,
                                 headlessnext,      headlesshasevent,   headlesswait,
                                 headlesspresent,   headlessscreensize, headlessgetcursor,
                                 headlesssetcursor, headlessrelative,   headlessshowbox};
