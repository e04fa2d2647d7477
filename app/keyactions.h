#pragma once
#include <cstdint>

// Key codes the viewer acts on (scan code, plus 128 for extended keys).
constexpr int32_t keyescape = 1;
constexpr int32_t keyenter = 28;
constexpr int32_t keypadenter = 156;
constexpr int32_t keyup = 200;
constexpr int32_t keypageup = 201;
constexpr int32_t keyleft = 203;
constexpr int32_t keyright = 205;
constexpr int32_t keydown = 208;
constexpr int32_t keypagedown = 209;

// Moves the selection or switches the view for one key code; other codes change nothing.
// Escape is the frame hook's, not an action.
void applykeyaction(int32_t code);
