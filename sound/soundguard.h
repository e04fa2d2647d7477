// Taking the shell's soundlock, which guards the mixer's state. Every wait is limited to
// 20 ms. Before the shell has made the lock no second thread runs, so the sound routines go on
// without it.
#pragma once
#include <cstdint>

// 1 when soundlock is held now (or does not exist yet), 0 when the wait ran out.
int32_t takesoundlock();
// Waits 20 ms at a time until soundlock is held.
void waitsoundlock();
void releasesoundlock();
