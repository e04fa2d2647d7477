// The key queue: key-down words built by the window procedure, read by the application with
// nextkey once the message pump has published them.
#pragma once
#include <array>
#include <cstdint>

#include "base/shiftstate.h"

// keyevent: bits 0-7 the character, 8-15 the key code (scan code, plus 128 for extended keys),
// 16-21 the modifiers held at the key-down (SHIFT_*, base/shiftstate.h).
constexpr int32_t KEYQUEUE_SIZE = 256;
constexpr int32_t KEYQUEUE_MASK = 255;

extern std::array<uint32_t, KEYQUEUE_SIZE> keyqueue;
extern int32_t keyqueuewrite;     // slot the next key-down fills
extern int32_t keyqueuepublished; // nextkey reads up to here
extern int32_t keyqueueread;      // slot nextkey returns next

// The oldest published key word, removed from the ring; 0 when none is published.
uint32_t nextkey();
