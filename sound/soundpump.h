// The two mixing steps that keep the ring filled, shared by the shell and by every program that
// plays: the main loop tops the ring up in small steps, and the sound thread steps in when half
// of it is waiting (the main loop blocked). Both take soundlock, and skip the step when the
// 20 ms wait runs out; without the lock they do not mix.
#pragma once
#include <cstdint>

constexpr int32_t PUMP_MIXBYTES = 256;
constexpr int32_t THREAD_MIXBYTES = 8192;
constexpr uint32_t THREAD_SLEEPMS = 20;

// The main loop's sound work for one pass: a mixing step, then the streams.
void pumpsound();
// One turn of the sound thread: a mixing step, then 20 ms of sleep.
void soundthreadstep();
