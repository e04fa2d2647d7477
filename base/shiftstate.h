// The modifiers held now: built from the window's key messages and cleared when the keyboard
// is taken over. Written by the input layer alone (input/modifiers.h; tests arrange it as they
// need); the shell puts it into each key word, the application reads it.
#pragma once
#include <cstdint>

// Modifier bits of shiftstate and of a key word (shell/keyqueue.h).
constexpr uint32_t SHIFT_LEFTSHIFT = 0x00010000;
constexpr uint32_t SHIFT_RIGHTSHIFT = 0x00020000;
constexpr uint32_t SHIFT_LEFTCTRL = 0x00040000;
constexpr uint32_t SHIFT_RIGHTCTRL = 0x00080000;
constexpr uint32_t SHIFT_LEFTALT = 0x00100000;
constexpr uint32_t SHIFT_RIGHTALT = 0x00200000;

extern uint32_t shiftstate; // held modifiers, bits 16-21
