// soundlock, which guards the mixer's state, and the timed waits on it. Every wait is limited
// to 20 ms. Before the lock is made no second thread runs, so the sound routines go on without
// it.
#pragma once
#include "platform/kernel/syskernel.h"

#include <cstdint>

// Made by opensoundlock before the sound thread starts, closed by closesoundlock after it has
// ended; written only here (tests arrange it as they need).
extern sysmutex soundlock;
// The longest wait on soundlock, in milliseconds.
constexpr uint32_t SOUNDLOCK_WAITMS = 20;

// Makes soundlock. 1, or 0 when the mutex cannot be made (the sound routines then go on
// without it, as before it was made).
int32_t opensoundlock();
// Waits until the last mixing step lets go of soundlock, then closes it.
void closesoundlock();
// 1 when soundlock is held now (or does not exist yet), 0 when the wait ran out.
int32_t takesoundlock();
// Waits 20 ms at a time until soundlock is held.
void waitsoundlock();
void releasesoundlock();
