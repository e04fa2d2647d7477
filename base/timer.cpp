// The high-resolution timer: time-stamp ticks scaled by a rate that is measured against the
// performance counter whenever the tick count passes a threshold that doubles each time.
#include "base/timer.h"

#include "platform/platform.h"

namespace {

int64_t tscbase = 0;       // time-stamp counter at start
int64_t qpcbase = 0;       // performance counter at start
double qpcfrequency = 0.0; // performance counts per second
double secondspertick = TIMER_INITIALSECONDSPERTICK;
double timeroffset = 0.0;
int64_t recalibrateat = TIMER_FIRSTRECALIBRATION;

} // namespace

void inittimer() {
    qpcfrequency = static_cast<double>(sysperformancefrequency());
    tscbase = static_cast<int64_t>(sysreadtsc());
    qpcbase = sysperformancecounter();
    recalibrateat = TIMER_FIRSTRECALIBRATION;
    secondspertick = TIMER_INITIALSECONDSPERTICK;
    timeroffset = 0.0;
}

void readtimer(double* seconds) {
    // Unsigned difference, then signed: the counter may wrap without harm.
    const int64_t t = static_cast<int64_t>(sysreadtsc() - static_cast<uint64_t>(tscbase));
    if (t > recalibrateat) {
        const int64_t q = static_cast<int64_t>(static_cast<uint64_t>(sysperformancecounter()) -
                                               static_cast<uint64_t>(qpcbase));
        const double old = secondspertick;
        secondspertick = static_cast<double>(q) / (static_cast<double>(t) * qpcfrequency);
        timeroffset += static_cast<double>(t) * (old - secondspertick);
        do {
            recalibrateat = static_cast<int64_t>(static_cast<uint64_t>(recalibrateat) << 1);
        } while (recalibrateat < t && recalibrateat > 0);
    }
    *seconds = static_cast<double>(t) * secondspertick + timeroffset;
}

timercalibration readtimercalibration() {
    return {tscbase, secondspertick, timeroffset, recalibrateat};
}
