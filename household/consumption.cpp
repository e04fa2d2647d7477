/*
 * Picks the meter source named in logsettings and subtracts two neighbouring readings. Both
 * sources accept a difference from 0 up to, but not including, metermaxperday, and *kwh is written
 * only when consumptionknown is returned.
 */
#include "household/consumption.h"

#include "household/homemeter.h"
#include "household/logsettings.h"
#include "household/meterfile.h"

namespace {

constexpr int32_t metertableoffset = 28; // the built-in table starts 28 days before day 0

int32_t builtinconsumption(int32_t day, float* kwh) {
    const uint32_t entry = static_cast<uint32_t>(day) + metertableoffset;
    if (entry >= homemeter.size()) {
        return consumptionoutside;
    }
    const float g = homemeter[entry] - homemeter[entry - 1];
    // Two marks of 0.0 in a row would differ by an acceptable 0, so the later reading is tested by
    // itself as well.
    if (g >= 0 && g < logsettings.metermaxperday && homemeter[entry] != 0) {
        *kwh = g;
        return consumptionknown;
    }
    return consumptionmissing;
}

// The same rule on a meter file's readings; a missing reading is NaN and fails every test.
int32_t fileconsumption(int32_t day, float* kwh) {
    // A day needs the reading after it too, so 10 readings cover days 0 to 8.
    if (meterreadings == nullptr || day < 0 || day >= meterentries - 1) {
        return consumptionoutside;
    }
    const double g = meterreadings[day + 1] - meterreadings[day];
    if (g >= 0 && g < logsettings.metermaxperday) {
        *kwh = static_cast<float>(g);
        return consumptionknown;
    }
    return consumptionmissing;
}

} // namespace

int32_t dayconsumption(int32_t day, float* kwh) {
    if (logsettings.metersource == meterbuiltin) {
        return builtinconsumption(day, kwh);
    }
    if (logsettings.metersource == meterfile) {
        return fileconsumption(day, kwh);
    }
    return consumptionoutside;
}
