// SDL scancodes to PC set-1 key codes. Extended keys (E0 prefix) get 128 added, the numbering
// the input devices deliver; Pause, sent as E1 1D 45, counts as extended 0x45.
#include "platform/core/internal/keytable.h"

#include <SDL2/SDL_scancode.h>
#include <array>

namespace {

// Turns SDL scancodes into the one-byte key codes that the core's key handling works with. The
// pairs are written as a readable list, which buildkeytable spreads at compile time into an array
// indexed by scancode, so a lookup is a range check and one read. A scancode without a pair gives
// 0, as does one outside the range, and the core then posts a key message without a code. The
// table is constant, so lookups need no setup and share no changing state.
constexpr uint32_t ext = 0x80;

// One row of the list. The code must fit a byte and must not be 0, because 0 in the finished table
// means that the key has no code.
struct keypair {
    SDL_Scancode sdl;
    uint32_t keycode;
};

// The codes are also compared by value elsewhere: the core tests for both Ctrl keys, both Alt keys
// and F10, and the SDL side picks control characters by the codes of Enter, Escape, Backspace and
// Tab. Changing one of those rows means changing these tests too. Two scancodes may share a code,
// as backslash and the ISO key do with 0x2B, so the list cannot be turned round; the core keeps
// one held state per code, so pressing the second while the first is held counts as a repeat.
constexpr keypair keypairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B}, // the same key position on ISO keyboards
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_SYSREQ, 0x54},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_EQUALS, 0x59},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_F16, 0x67},
    {SDL_SCANCODE_F17, 0x68},
    {SDL_SCANCODE_F18, 0x69},
    {SDL_SCANCODE_F19, 0x6A},
    {SDL_SCANCODE_F20, 0x6B},
    {SDL_SCANCODE_F21, 0x6C},
    {SDL_SCANCODE_F22, 0x6D},
    {SDL_SCANCODE_F23, 0x6E},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, // katakana / hiragana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, // ro
    {SDL_SCANCODE_F24, 0x76},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, // henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B}, // muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, // yen
    {SDL_SCANCODE_KP_COMMA, 0x7E},
    {SDL_SCANCODE_AUDIOPREV, ext + 0x10},
    {SDL_SCANCODE_AUDIONEXT, ext + 0x19},
    {SDL_SCANCODE_KP_ENTER, ext + 0x1C},
    {SDL_SCANCODE_RCTRL, ext + 0x1D},
    {SDL_SCANCODE_MUTE, ext + 0x20},
    {SDL_SCANCODE_AUDIOMUTE, ext + 0x20}, // the same key, as a consumer control
    {SDL_SCANCODE_CALCULATOR, ext + 0x21},
    {SDL_SCANCODE_AUDIOPLAY, ext + 0x22},
    {SDL_SCANCODE_AUDIOSTOP, ext + 0x24},
    {SDL_SCANCODE_VOLUMEDOWN, ext + 0x2E},
    {SDL_SCANCODE_VOLUMEUP, ext + 0x30},
    {SDL_SCANCODE_WWW, ext + 0x32},
    {SDL_SCANCODE_AC_HOME, ext + 0x32}, // the web home key under another name
    {SDL_SCANCODE_KP_DIVIDE, ext + 0x35},
    {SDL_SCANCODE_PRINTSCREEN, ext + 0x37},
    {SDL_SCANCODE_RALT, ext + 0x38},
    {SDL_SCANCODE_PAUSE, ext + 0x45},
    {SDL_SCANCODE_HOME, ext + 0x47},
    {SDL_SCANCODE_UP, ext + 0x48},
    {SDL_SCANCODE_PAGEUP, ext + 0x49},
    {SDL_SCANCODE_LEFT, ext + 0x4B},
    {SDL_SCANCODE_RIGHT, ext + 0x4D},
    {SDL_SCANCODE_END, ext + 0x4F},
    {SDL_SCANCODE_DOWN, ext + 0x50},
    {SDL_SCANCODE_PAGEDOWN, ext + 0x51},
    {SDL_SCANCODE_INSERT, ext + 0x52},
    {SDL_SCANCODE_DELETE, ext + 0x53},
    {SDL_SCANCODE_LGUI, ext + 0x5B},
    {SDL_SCANCODE_RGUI, ext + 0x5C},
    {SDL_SCANCODE_APPLICATION, ext + 0x5D},
    {SDL_SCANCODE_POWER, ext + 0x5E},
    {SDL_SCANCODE_SLEEP, ext + 0x5F},
    {SDL_SCANCODE_AC_SEARCH, ext + 0x65},
    {SDL_SCANCODE_AC_BOOKMARKS, ext + 0x66},
    {SDL_SCANCODE_AC_REFRESH, ext + 0x67},
    {SDL_SCANCODE_AC_STOP, ext + 0x68},
    {SDL_SCANCODE_AC_FORWARD, ext + 0x69},
    {SDL_SCANCODE_AC_BACK, ext + 0x6A},
    {SDL_SCANCODE_COMPUTER, ext + 0x6B},
    {SDL_SCANCODE_MAIL, ext + 0x6C},
    {SDL_SCANCODE_MEDIASELECT, ext + 0x6D},
};

// The value-initialised array supplies the 0 for unlisted scancodes. The order of the rows matters
// only if a scancode is listed twice, when the later row wins.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> buildkeytable() {
    std::array<uint8_t, SDL_NUM_SCANCODES> table{};
    for (const keypair& p : keypairs) {
        // The cast keeps the low eight bits. The largest code listed is ext + 0x6D, which is 0xED
        // and fits; bit 7 survives as the extended mark, which keylparam later splits off: right
        // Ctrl, 0x9D, becomes scan code 0x1D with KEYFLAG_EXTENDED.
        table[p.sdl] = static_cast<uint8_t>(p.keycode);
    }
    return table;
}

// Being constexpr, the array is built by the compiler, so a row whose scancode lay outside it
// would stop the build instead of writing past its end.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> keytable = buildkeytable();

} // namespace

// Takes a plain integer, so values SDL does not define are allowed and answered with 0. For
// example, SDL_SCANCODE_F10 gives 0x44 and SDL_SCANCODE_RALT gives 0xB8.
uint32_t winkeycodefromsdl(int32_t sdlscancode) {
    // SDL_NUM_SCANCODES is the array's length, so it is itself out of range. Negative values have
    // to be refused before the cast below, which would make them huge indexes.
    if (sdlscancode < 0 || sdlscancode >= SDL_NUM_SCANCODES) {
        return 0;
    }
    // The element is unsigned, so extended codes widen without a sign: 0x9D comes back as 157.
    return keytable[static_cast<std::size_t>(sdlscancode)];
}
