// High-resolution timer: seconds since start-up from the time-stamp counter, its rate
// corrected against the performance counter at tick counts that double each time.
#pragma once
#include <cstdint>

extern int64_t tscbase;       // time-stamp counter at start
extern int64_t qpcbase;       // performance counter at start
extern double qpcfrequency;   // performance counts per second
extern double secondspertick; // current length of one tick
extern double timeroffset;    // seconds added to ticks x secondspertick
extern int64_t recalibrateat; // tick count beyond which the next read recalibrates

constexpr int64_t TIMER_FIRSTRECALIBRATION = 4194304;
constexpr double TIMER_INITIALSECONDSPERTICK = 1e-9;

// Sets the origin; once, before the first readtimer.
void inittimer();
// Seconds since inittimer into *seconds.
void readtimer(double* seconds);
