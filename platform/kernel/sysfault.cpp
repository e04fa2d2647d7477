// Fault points: the check every faultable operation makes before it runs.
#include "platform/kernel/internal/sysfaultstate.h"

// Hands out armed faults from a mutex-guarded table; an atomic count of armed slots lets unarmed
// calls return without locking.
std::mutex sysfaultguard;
std::array<sysfaultslot, SYSFAULT_POINTS> sysfaulttable{};
std::atomic<int32_t> sysfaultsarmed{0};

int32_t systakefault(int32_t point) {
    if (sysfaultsarmed.load(std::memory_order_acquire) == 0 || point < 0 ||
        point >= SYSFAULT_POINTS) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(sysfaultguard);
    sysfaultslot& slot = sysfaulttable[static_cast<std::size_t>(point)];
    if (slot.times == 0) {
        return 0;
    }
    // With skip 2 and times 1, two calls run normally, the third gets the code and later ones find
    // times 0.
    if (slot.skip > 0) {
        --slot.skip;
        return 0;
    }
    if (slot.times > 0 && --slot.times == 0) {
        sysfaultsarmed.fetch_sub(1, std::memory_order_release);
    }
    ++slot.taken;
    return slot.code;
}
