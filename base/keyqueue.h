// The key queue: key-down words built by the window procedure, read by the application with
// nextkey once the message pump has published them.
#pragma once
#include <array>
#include <cstdint>

// keyevent: bits 0-7 the character, 8-15 the key code (scan code, plus 128 for extended keys),
// 16-21 the modifiers held at the key-down.
constexpr int32_t KEYQUEUE_SIZE = 256;
constexpr int32_t KEYQUEUE_MASK = 255;

// Modifier bits of shiftstate and of a keyevent.
constexpr uint32_t SHIFT_LEFTSHIFT = 0x00010000;
constexpr uint32_t SHIFT_RIGHTSHIFT = 0x00020000;
constexpr uint32_t SHIFT_LEFTCTRL = 0x00040000;
constexpr uint32_t SHIFT_RIGHTCTRL = 0x00080000;
constexpr uint32_t SHIFT_LEFTALT = 0x00100000;
constexpr uint32_t SHIFT_RIGHTALT = 0x00200000;

extern std::array<uint32_t, KEYQUEUE_SIZE> keyqueue;
extern int32_t keyqueuewrite;     // slot the next key-down fills
extern int32_t keyqueuepublished; // nextkey reads up to here
extern int32_t keyqueueread;      // slot nextkey returns next
extern uint32_t shiftstate;       // held modifiers, bits 16-21

// The oldest published key word, removed from the ring; 0 when none is published.
uint32_t nextkey();
