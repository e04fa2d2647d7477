#pragma once
#include <array>
// Household meter reading in kWh at the end of each day; entry k belongs to day k - 28 of the
// data file. 0.0 marks a day without a reading.
extern const std::array<float, 770> homemeter;
