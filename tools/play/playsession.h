// Playing the one sound to its end, on a device that is up with soundlock made and the mixing
// thread running. The start waits for soundlock as long as it takes, the wait lasts until the
// mixer has mixed the voice to its end (a loop fading after its time), and then until the
// device has played out everything mixed: a sound shorter than one mixing pass is heard too.
#pragma once
#include "playargs.h"

#include <cstdint>

constexpr int32_t PLAYSESSION_PLAYED = 0;
constexpr int32_t PLAYSESSION_STOPPED = 1;    // a quit signal came, or idle said to stop
constexpr int32_t PLAYSESSION_NOTSTARTED = 2; // refused at its start (say, out of memory)

// Plays args.file as args say. idle is called between the checks (the player sleeps there);
// it returns false to stop waiting.
int32_t playsession(const playargs& args, bool (*idle)());
