// Internal: the SDL machine's keys to our key codes (the table is in sdl/keytable.cpp).
#pragma once
#include <cstdint>

// The key code of an SDL scancode: the PC set-1 scan code, plus 128 for extended (E0) keys;
// 0 for keys that have no set-1 code and for values outside SDL's range.
uint32_t winkeycodefromsdl(int32_t sdlscancode);
