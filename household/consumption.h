// A day's household consumption from the meter readings in use (household/logsettings.h): the
// difference between the reading at the end of the day and the one at the end of the day
// before. The viewer's "Home sum" readout and the exporter both take it from here.
#pragma once
#include <cstdint>

constexpr int32_t consumptionknown = 0;   // *kwh holds the day's consumption
constexpr int32_t consumptionmissing = 1; // a reading is missing or the difference is absurd
constexpr int32_t consumptionoutside = 2; // no meter readings cover the day

int32_t dayconsumption(int32_t day, float* kwh);
