// Internal: the headless machine's state, shared by its backend and the test controls that
// script it and read what it showed.
#pragma once
#include "platform/core/internal/machine.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int32_t WIN_SCRIPTSIZE = 256;
constexpr int32_t WIN_BOXTEXTSIZE = 4096;
constexpr int32_t WIN_HEADLESSSCREENWIDTH = 1024;
constexpr int32_t WIN_HEADLESSSCREENHEIGHT = 768;

// One script entry: a machine event, or (waitmark 1) a wait marker that holds back the entries
// behind it until a wait consumes it.
struct winscriptentry {
    int32_t waitmark;
    winmachineevent event;
};

struct winheadlessstate {
    std::array<winscriptentry, WIN_SCRIPTSIZE> script{};
    int32_t scripthead = 0;
    int32_t scriptcount = 0;

    int32_t screenwidth = WIN_HEADLESSSCREENWIDTH;
    int32_t screenheight = WIN_HEADLESSSCREENHEIGHT;
    point32 usableorigin{0, 0};
    int32_t usablewidth = WIN_HEADLESSSCREENWIDTH; // a desktop without panels unless set
    int32_t usableheight = WIN_HEADLESSSCREENHEIGHT;
    point32 cursor{0, 0};
    int32_t relativemouse = 0;

    std::vector<uint32_t> picture;
    windowhandle picturewindow = nullptr;
    int32_t picturewidth = 0, pictureheight = 0;
    int32_t picturefullscreen = 0;
    int32_t picturecount = 0;

    std::array<char, WIN_BOXTEXTSIZE> boxcaption{};
    std::array<char, WIN_BOXTEXTSIZE> boxtext{};
    windowhandle boxowner = nullptr;
    int32_t boxcount = 0;

    int32_t waits = 0;        // waits that consumed a wait marker
    int32_t starvedwaits = 0; // waits that found no marker and slept
};
extern winheadlessstate winheadless;
