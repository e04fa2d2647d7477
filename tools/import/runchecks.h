// The checks a run passes before anything is written: data at all, few bad rows, plausible
// quarters, and production at the time of day the sun gives it. A failed check is a refusal
// whose fixes are offered once each passes the checks itself.
#pragma once

#include <cstdint>
#include <string>

#include "tools/import/importfile.h"
#include "tools/import/summary.h"

// The energy-weighted centre of a solar-shaped series' day, in minutes of standard time;
// -1 when the series is not solar-shaped (near zero for at least 6 hours of most full days).
int32_t productioncentre(const slottable& table);

// Empty when the run may be written; else the refusal, and its candidate fixes in
// run->fixes, best first.
std::string checkrun(importrun* run, const summary& totals, bool any);
