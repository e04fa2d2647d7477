// Internal: the manual clock, shared by the counters, the setup and the clock's test controls.
#pragma once
#include <atomic>
#include <cstdint>

// -1 until the first reading takes the setup's choice (sysmanualclockchosen), then 0 or 1.
extern std::atomic<int32_t> sysmanualclockon;
extern std::atomic<uint64_t> sysmanualclockns;
extern std::atomic<double> sysmanualtscrate;
extern std::atomic<uint64_t> sysmanualtscorigin;

// 1 while the counters follow the manual clock.
int32_t sysmanualclockactive();
