// Test controls: arming and clearing fault points.
#include "platform/kernel/internal/sysfaultstate.h"
#include "platform/kernel/testing/kerneltesting.h"

// Arms, counts and clears slots of the shared fault table under one mutex. The separate atomic
// count of armed points changes only when a slot passes between armed and disarmed, so arming a
// point twice counts it once.
int32_t sysarmfault(int32_t point, int32_t code, int32_t skip, int32_t times) {
    if (point < 0 || point >= SYSFAULT_POINTS || skip < 0 || times < -1) {
        return SYSERR_BADARGUMENT;
    }
    std::lock_guard<std::mutex> hold(sysfaultguard);
    sysfaultslot& slot = sysfaulttable[static_cast<std::size_t>(point)];
    const bool wasarmed = slot.times != 0;
    const bool armed = code != 0 && times != 0;
    // The taken tally survives both arming and disarming.
    slot = armed ? sysfaultslot{code, skip, times, slot.taken} : sysfaultslot{0, 0, 0, slot.taken};
    if (armed && !wasarmed) {
        sysfaultsarmed.fetch_add(1, std::memory_order_release);
    } else if (!armed && wasarmed) {
        sysfaultsarmed.fetch_sub(1, std::memory_order_release);
    }
    return 0;
}

int32_t sysfaultstaken(int32_t point) {
    if (point < 0 || point >= SYSFAULT_POINTS) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(sysfaultguard);
    return sysfaulttable[static_cast<std::size_t>(point)].taken;
}

void sysresetfaults() {
    std::lock_guard<std::mutex> hold(sysfaultguard);
    // Unlike disarming, this also zeroes the taken tallies, and the armed count must return to 0
    // with them.
    sysfaulttable.fill(sysfaultslot{});
    sysfaultsarmed.store(0, std::memory_order_release);
}
