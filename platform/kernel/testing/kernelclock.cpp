// Test controls: the manual clock.
#include "platform/kernel/internal/sysclockstate.h"
#include "platform/kernel/testing/kerneltesting.h"

// Drives the manual clock through shared atomics.
void sysusemanualclock(int32_t on) {
    sysmanualclockon.store(on ? 1 : 0);
}

void syssetmanualclock(uint64_t ns) {
    sysmanualclockns.store(ns);
}

void sysadvancemanualclock(uint64_t ns) {
    sysmanualclockns.fetch_add(ns);
}

uint64_t sysmanualclock() {
    return sysmanualclockns.load();
}

int32_t syssetmanualtsc(double ticksperns, uint64_t origin) {
    // The negated test refuses NaN as well as zero and negative rates, and a refused call stores
    // neither rate nor origin.
    if (!(ticksperns > 0.0)) {
        return SYSERR_BADARGUMENT;
    }
    sysmanualtscrate.store(ticksperns);
    sysmanualtscorigin.store(origin);
    return 0;
}
