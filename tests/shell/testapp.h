// Application hooks for the shell's tests: display settings and results chosen by the test,
// calls counted, and a frame routine the test supplies.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct testapplication {
    int32_t initresult;
    // Display settings appinit sets.
    const char* title;
    int32_t sizable;
    int32_t width;
    int32_t height;
    int32_t bits;
    int32_t fullscreen;
    int32_t zoom;
    int32_t keyboard; // setacquire's flags
    int32_t mouse;
    // Called by appframe; null: request the close at the first frame.
    void (*onframe)();
    // Called by appquit, if set.
    void (*onquit)();
    // What appinit saw.
    std::vector<std::string> arguments;
    int32_t inits;
    int32_t frames;
    int32_t quits;
};

extern testapplication testapp;

// Back to a 640 x 480 32-bit sizable window that closes at its first frame.
void resettestapp();
