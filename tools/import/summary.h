// The report every run ends with on stderr: what was detected, what the rows held, what was
// written and what was left out.
#pragma once

#include <cstdint>
#include <string>

#include "tools/import/importfile.h"

struct summary {
    int64_t known = 0;   // quarters written with a value
    int64_t unknown = 0; // written as ?
    double energy = 0.0; // kWh in the quarters written
    double largest = 0.0;
    int64_t largestday = 0; // days since 1970 and quarter of the largest
    int32_t largestslot = 0;
    double uncovered = 0.0; // kWh in quarters data covered less than half of
};

summary summarize(const importrun& run, bool any, int64_t first, int64_t last);

std::string summarytext(const importrun& run, const summary& totals, const std::string& inputzone,
                        const std::string& zone, bool any, int64_t first, int64_t last);

// Why the largest quarter cannot be a household's, the row that made it, and the likely fix.
std::string implausibletext(const importrun& run, const summary& totals);
