// The text of the files the importer writes: the day log and its settings file.
#pragma once

#include <cstdint>
#include <string>

#include "tools/import/slotting.h"

// One line per day from first to last: "YYYY-MM-DD", then 96 fields in kWh (at most four
// decimals, trailing zeros trimmed; "?" for a quarter data covered less than half of), CR LF.
std::string logtext(const slottable& table, int64_t first, int64_t last);

// Formats one quarter's energy as the log writes it.
std::string energytext(double kwh);

// The settings beside the log, with the scales fitted to the data; meter is an absolute path,
// or empty for none, and metermax its meter-max-per-day; zone the zone whose standard time
// the days are, for the viewer's wall-clock readout.
std::string initext(const std::string& meter, double metermax, const std::string& zone);
