// Internal: the fault table behind systakefault, shared with its test controls.
#pragma once
#include "platform/kernel/sysfault.h"

#include <array>
#include <atomic>
#include <mutex>

struct sysfaultslot {
    int32_t code;
    int32_t skip;
    int32_t times; // -1: without end
    int32_t taken;
};

extern std::mutex sysfaultguard;
extern std::array<sysfaultslot, SYSFAULT_POINTS> sysfaulttable;
// Points armed now; systakefault takes the guard only when this is above 0.
extern std::atomic<int32_t> sysfaultsarmed;
