// High-resolution timer: seconds since start-up from the time-stamp counter, its rate
// corrected against the performance counter at tick counts that double each time. Its state
// is its own (timer.cpp); readtimercalibration gives a copy.
#pragma once
#include <cstdint>

constexpr int64_t TIMER_FIRSTRECALIBRATION = 4194304;
constexpr double TIMER_INITIALSECONDSPERTICK = 1e-9;

struct timercalibration {
    int64_t tscbase;       // time-stamp counter at start
    double secondspertick; // current length of one tick
    double timeroffset;    // seconds added to ticks x secondspertick
    int64_t recalibrateat; // tick count beyond which the next read recalibrates
};

// Sets the origin; once, before the first readtimer.
void inittimer();
// Seconds since inittimer into *seconds.
void readtimer(double* seconds);
// The calibration as it stands now.
timercalibration readtimercalibration();
