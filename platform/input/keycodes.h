// Key codes: the PC set-1 scan code of a key, plus 128 for the extended (E0) keys. The same
// numbers index the keyboard's state array, arrive in keyboard records and in bits 8 to 15
// of the key words; 0 is a key without a code. Named here once for every layer.
#pragma once
#include <cstdint>

// Gives each named key a distinct number below 256, so it can index a 256-entry state array
// directly. Plain keys use their scan code and extended keys add DIKEY_EXTENDED to theirs, which
// keeps apart two keys that share a scan code. The highest value here is DIKEY_MENU, 0x80 + 0x5D =
// 0xDD, or 221.
constexpr uint32_t DIKEY_NONE = 0x00;
// The plain codes named here end at 0x58, so adding this equals setting bit 7 and cannot run into
// another plain key: 0x1D becomes 0x9D.
constexpr uint32_t DIKEY_EXTENDED = 0x80; // added to the scan code of an E0 key

// Main block.
constexpr uint32_t DIKEY_ESCAPE = 0x01;
// The digits follow the keyboard row, not their value: 1 to 9 are 0x02 to 0x0A, and 0 comes after
// 9 at 0x0B. Digit plus one therefore works only for 1 to 9.
constexpr uint32_t DIKEY_1 = 0x02;
constexpr uint32_t DIKEY_2 = 0x03;
constexpr uint32_t DIKEY_3 = 0x04;
constexpr uint32_t DIKEY_4 = 0x05;
constexpr uint32_t DIKEY_5 = 0x06;
constexpr uint32_t DIKEY_6 = 0x07;
constexpr uint32_t DIKEY_7 = 0x08;
constexpr uint32_t DIKEY_8 = 0x09;
constexpr uint32_t DIKEY_9 = 0x0A;
constexpr uint32_t DIKEY_0 = 0x0B;
constexpr uint32_t DIKEY_MINUS = 0x0C;
constexpr uint32_t DIKEY_EQUALS = 0x0D;
constexpr uint32_t DIKEY_BACKSPACE = 0x0E;
constexpr uint32_t DIKEY_TAB = 0x0F;
// Letters run along the keyboard rows, not the alphabet: DIKEY_Q + 1 is W and DIKEY_A + 1 is S. A
// letter cannot be turned into its code by arithmetic.
constexpr uint32_t DIKEY_Q = 0x10;
constexpr uint32_t DIKEY_W = 0x11;
constexpr uint32_t DIKEY_E = 0x12;
constexpr uint32_t DIKEY_R = 0x13;
constexpr uint32_t DIKEY_T = 0x14;
constexpr uint32_t DIKEY_Y = 0x15;
constexpr uint32_t DIKEY_U = 0x16;
constexpr uint32_t DIKEY_I = 0x17;
constexpr uint32_t DIKEY_O = 0x18;
constexpr uint32_t DIKEY_P = 0x19;
constexpr uint32_t DIKEY_LEFTBRACKET = 0x1A;
constexpr uint32_t DIKEY_RIGHTBRACKET = 0x1B;
// The keypad's Enter has the same scan code with the extended bit, 0x9C, so code that accepts
// either Enter must test both.
constexpr uint32_t DIKEY_ENTER = 0x1C;
constexpr uint32_t DIKEY_LEFTCTRL = 0x1D;
constexpr uint32_t DIKEY_A = 0x1E;
constexpr uint32_t DIKEY_S = 0x1F;
constexpr uint32_t DIKEY_D = 0x20;
constexpr uint32_t DIKEY_F = 0x21;
constexpr uint32_t DIKEY_G = 0x22;
constexpr uint32_t DIKEY_H = 0x23;
constexpr uint32_t DIKEY_J = 0x24;
constexpr uint32_t DIKEY_K = 0x25;
constexpr uint32_t DIKEY_L = 0x26;
constexpr uint32_t DIKEY_SEMICOLON = 0x27;
constexpr uint32_t DIKEY_APOSTROPHE = 0x28;
constexpr uint32_t DIKEY_GRAVE = 0x29;
constexpr uint32_t DIKEY_LEFTSHIFT = 0x2A;
constexpr uint32_t DIKEY_BACKSLASH = 0x2B;
constexpr uint32_t DIKEY_Z = 0x2C;
constexpr uint32_t DIKEY_X = 0x2D;
constexpr uint32_t DIKEY_C = 0x2E;
constexpr uint32_t DIKEY_V = 0x2F;
constexpr uint32_t DIKEY_B = 0x30;
constexpr uint32_t DIKEY_N = 0x31;
constexpr uint32_t DIKEY_M = 0x32;
constexpr uint32_t DIKEY_COMMA = 0x33;
constexpr uint32_t DIKEY_PERIOD = 0x34;
constexpr uint32_t DIKEY_SLASH = 0x35;
// A plain code, unlike right Ctrl and right Alt, which are the extended forms of the left keys.
constexpr uint32_t DIKEY_RIGHTSHIFT = 0x36;
constexpr uint32_t DIKEY_LEFTALT = 0x38;
constexpr uint32_t DIKEY_SPACE = 0x39;
constexpr uint32_t DIKEY_CAPSLOCK = 0x3A;
constexpr uint32_t DIKEY_F1 = 0x3B;
constexpr uint32_t DIKEY_F2 = 0x3C;
constexpr uint32_t DIKEY_F3 = 0x3D;
constexpr uint32_t DIKEY_F4 = 0x3E;
constexpr uint32_t DIKEY_F5 = 0x3F;
constexpr uint32_t DIKEY_F6 = 0x40;
constexpr uint32_t DIKEY_F7 = 0x41;
constexpr uint32_t DIKEY_F8 = 0x42;
constexpr uint32_t DIKEY_F9 = 0x43;
constexpr uint32_t DIKEY_F10 = 0x44;
constexpr uint32_t DIKEY_NUMLOCK = 0x45;
constexpr uint32_t DIKEY_SCROLLLOCK = 0x46;
constexpr uint32_t DIKEY_ISOBACKSLASH = 0x56; // the extra key beside left Shift
// F11 does not follow F10, which is 0x44, so a loop over the function keys cannot simply count up
// from F1.
constexpr uint32_t DIKEY_F11 = 0x57;
constexpr uint32_t DIKEY_F12 = 0x58;

// Keypad.
constexpr uint32_t DIKEY_PADMULTIPLY = 0x37;
// The keypad codes run row by row with minus and plus in between: 7, 8, 9, minus, 4, 5, 6, plus,
// 1, 2, 3, 0, period. DIKEY_PAD4 is thus DIKEY_PAD7 + 4.
constexpr uint32_t DIKEY_PAD7 = 0x47;
constexpr uint32_t DIKEY_PAD8 = 0x48;
constexpr uint32_t DIKEY_PAD9 = 0x49;
constexpr uint32_t DIKEY_PADMINUS = 0x4A;
constexpr uint32_t DIKEY_PAD4 = 0x4B;
constexpr uint32_t DIKEY_PAD5 = 0x4C;
constexpr uint32_t DIKEY_PAD6 = 0x4D;
constexpr uint32_t DIKEY_PADPLUS = 0x4E;
constexpr uint32_t DIKEY_PAD1 = 0x4F;
constexpr uint32_t DIKEY_PAD2 = 0x50;
constexpr uint32_t DIKEY_PAD3 = 0x51;
constexpr uint32_t DIKEY_PAD0 = 0x52;
constexpr uint32_t DIKEY_PADPERIOD = 0x53;
constexpr uint32_t DIKEY_PADENTER = DIKEY_EXTENDED + 0x1C;
constexpr uint32_t DIKEY_PADDIVIDE = DIKEY_EXTENDED + 0x35;

// Extended keys.
constexpr uint32_t DIKEY_RIGHTCTRL = DIKEY_EXTENDED + 0x1D;
// Shares scan code 0x37 with the keypad's multiply key; only the extended bit tells them apart,
// 0xB7 against 0x37.
constexpr uint32_t DIKEY_PRINTSCREEN = DIKEY_EXTENDED + 0x37;
constexpr uint32_t DIKEY_RIGHTALT = DIKEY_EXTENDED + 0x38;
constexpr uint32_t DIKEY_PAUSE = DIKEY_EXTENDED + 0x45;
// The navigation keys from here to Delete are the extended forms of keypad keys: Home is 0xC7
// against 0x47 for keypad 7. Masking off the extended bit would merge the two groups.
constexpr uint32_t DIKEY_HOME = DIKEY_EXTENDED + 0x47;
constexpr uint32_t DIKEY_UP = DIKEY_EXTENDED + 0x48;
constexpr uint32_t DIKEY_PAGEUP = DIKEY_EXTENDED + 0x49;
constexpr uint32_t DIKEY_LEFT = DIKEY_EXTENDED + 0x4B;
constexpr uint32_t DIKEY_RIGHT = DIKEY_EXTENDED + 0x4D;
constexpr uint32_t DIKEY_END = DIKEY_EXTENDED + 0x4F;
constexpr uint32_t DIKEY_DOWN = DIKEY_EXTENDED + 0x50;
constexpr uint32_t DIKEY_PAGEDOWN = DIKEY_EXTENDED + 0x51;
constexpr uint32_t DIKEY_INSERT = DIKEY_EXTENDED + 0x52;
constexpr uint32_t DIKEY_DELETE = DIKEY_EXTENDED + 0x53;
constexpr uint32_t DIKEY_LEFTWINDOWS = DIKEY_EXTENDED + 0x5B;
constexpr uint32_t DIKEY_RIGHTWINDOWS = DIKEY_EXTENDED + 0x5C;
constexpr uint32_t DIKEY_MENU = DIKEY_EXTENDED + 0x5D;
