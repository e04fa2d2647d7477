// SDL scancodes to set-1 key codes.
#include "platform/core/internal/keytable.h"
#include "platform/core/wintypes.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>
#include <map>

namespace {

// Checks winkeycodefromsdl in two ways: against a list of known pairs, and by a sweep over the
// whole SDL scancode range. The list pins down exact codes, including the keys that differ only by
// the extended offset of 128. The sweep needs no expected codes; it looks for gaps among the
// common keys and for two scancodes that give the same code. A result of 0 means that the scancode
// has no key code.
TEST(SdlKeyTable, MapsScanCodesToSetOneKeyCodes) {
    struct keycase {
        SDL_Scancode sdl;
        uint32_t keycode;
    };
    // An extended key has its set-1 scan code plus 128, which keeps it apart from the plain key
    // with the same scan code. Up arrow is 0x48 + 128 = 200 while keypad 8 stays 0x48, and keypad
    // Enter is 28 + 128 = 156 beside Return at 28.
    const keycase cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_PAGEUP, 201},
        {SDL_SCANCODE_PAGEDOWN, 209},
        {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_END, 207},
        {SDL_SCANCODE_INSERT, 210},
        {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_KP_8, 0x48}, // keypad keys are not extended
        {SDL_SCANCODE_KP_2, 0x50},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_KP_DIVIDE, 0x35 + 128},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_PAUSE, 0x45 + 128},
        {SDL_SCANCODE_PRINTSCREEN, 0x37 + 128},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_RCTRL, 0x1D + 128},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_RALT, 0x38 + 128},
        {SDL_SCANCODE_LGUI, 0x5B + 128},
        {SDL_SCANCODE_APPLICATION, 0x5D + 128},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_HELP, 0}, // no set-1 code
    };
    for (const keycase& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.sdl));
        EXPECT_EQ(winkeycodefromsdl(c.sdl), c.keycode);
    }
    // The nearest values outside the valid range at either end must give 0 as well.
    EXPECT_EQ(winkeycodefromsdl(-1), 0u);
    EXPECT_EQ(winkeycodefromsdl(SDL_NUM_SCANCODES), 0u);
}

// Every letter, digit and F-key has a code, and no two keys share one except the known
// aliases (the same physical key under two SDL names).
TEST(SdlKeyTable, GivesEachKeyItsOwnCode) {
    // SDL numbers the letters first, then 1 to 9, then 0, so this range covers all 36 keys.
    for (int32_t s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; s++) {
        EXPECT_NE(winkeycodefromsdl(s), 0u) << s;
    }
    for (int32_t s = SDL_SCANCODE_F1; s <= SDL_SCANCODE_F12; s++) {
        EXPECT_NE(winkeycodefromsdl(s), 0u) << s;
    }
    for (int32_t s = SDL_SCANCODE_KP_DIVIDE; s <= SDL_SCANCODE_KP_PERIOD; s++) {
        EXPECT_NE(winkeycodefromsdl(s), 0u) << s;
    }
    // Maps the second name of a key to the first. Both have to give the same code, and the second
    // is kept out of the ownership check below, where it would count as a clash.
    const std::map<int32_t, int32_t> aliases{
        {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_BACKSLASH},
        {SDL_SCANCODE_AUDIOMUTE, SDL_SCANCODE_MUTE},
        {SDL_SCANCODE_AC_HOME, SDL_SCANCODE_WWW},
    };
    std::map<uint32_t, int32_t> owner;
    for (int32_t s = 0; s < SDL_NUM_SCANCODES; s++) {
        const uint32_t code = winkeycodefromsdl(s);
        if (!code) {
            continue;
        }
        // Codes stay within 1 to 254, the same range the message queue tests demand of a key's
        // wParam.
        EXPECT_LT(code, 255u);
        EXPECT_NE(code, VK_NOCODE);
        const auto alias = aliases.find(s);
        if (alias != aliases.end()) {
            EXPECT_EQ(code, winkeycodefromsdl(alias->second)) << s;
            continue;
        }
        // emplace leaves an existing entry alone, so on a clash the iterator still points to the
        // first owner and the failure text can name both scancodes.
        const auto [it, fresh] = owner.emplace(code, s);
        EXPECT_TRUE(fresh) << "scancodes " << it->second << " and " << s << " share " << code;
    }
}

} // namespace
