// Handles, records and constants of our window services, shared by every platform service
// and by the shell above it.
#pragma once
#include <cstdint>

struct platformwindow;
using windowhandle = platformwindow*;
struct platforminstance;
using instancehandle = platforminstance*;

struct point32 {
    int32_t x, y;
};

// Right and bottom are exclusive.
struct rect32 {
    int32_t left, top, right, bottom;
};

// Message box flags and results.
constexpr uint32_t MB_OK = 0x00000000;
constexpr int32_t IDOK = 1;

// Shows a message box with an OK button and waits until it is closed. owner may be null.
// Without a display the text goes to stderr as "caption: text".
int32_t messagebox(windowhandle owner, const char* text, const char* caption, uint32_t flags);
