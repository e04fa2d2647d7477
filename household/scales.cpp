#include "household/scales.h"

#include <cstdio>
#include <cstring>

#include "household/daytable.h"
#include "household/logsettings.h"

namespace {

constexpr std::array<int32_t, 6> mantissas = {10, 20, 25, 40, 50, 80}; // tenths of the decade

// value rounded half up to units of unit, as a whole number or with one decimal.
// Four characters for the steps graph-step takes.
graphlabeltext scaledlabel(int64_t value, int64_t unit, char suffix) {
    std::array<char, 32> wide{};
    const int64_t tenths = (value * 10 + unit / 2) / unit;
    if (tenths < 100) {
        std::snprintf(wide.data(), wide.size(), "%d.%d%c", static_cast<int>(tenths / 10),
                      static_cast<int>(tenths % 10), suffix);
    } else {
        std::snprintf(wide.data(), wide.size(), "%3lld%c",
                      static_cast<long long>((value + unit / 2) / unit), suffix);
    }
    graphlabeltext text{};
    std::memcpy(text.data(), wide.data(), text.size() - 1);
    return text;
}

} // namespace

int32_t autographstep(int32_t maxunits) {
    // 13 x step W >= 0.4 x maxunits W, in whole numbers: 13 x step x 5 >= 2 x maxunits.
    const int64_t need = 2 * static_cast<int64_t>(maxunits);
    for (int64_t decade = 10; decade <= graphstepmax / 10; decade *= 10) {
        for (const int32_t mantissa : mantissas) {
            const int64_t step = mantissa * decade / 10;
            if (65 * step >= need) {
                return static_cast<int32_t>(step);
            }
        }
    }
    return graphstepmax;
}

int32_t graphstep() {
    return logsettings.graphstep == graphstepauto ? autographstep(overallmax)
                                                  : logsettings.graphstep;
}

double graphrowsperunit(int32_t step) {
    // For 80 W this is the nearest double to 0.04, the grid's original factor.
    return 8.0 / (2.5 * step);
}

graphlabeltext graphlabel(int32_t watts, int32_t step) {
    if (13 * static_cast<int64_t>(step) <= 9999 || watts == 0) {
        graphlabeltext text{};
        std::snprintf(text.data(), text.size(), "%4d", watts);
        return text;
    }
    const int64_t kilo = (static_cast<int64_t>(watts) + 500) / 1000;
    return kilo < 1000 ? scaledlabel(watts, 1000, 'k') : scaledlabel(watts, 1000000, 'M');
}

int32_t graphlabelsdiffer(int32_t step, graphlabeltext* repeated) {
    std::array<graphlabeltext, graphlines> labels{};
    for (int32_t k = 0; k < graphlines; ++k) {
        labels[k] = graphlabel(step * k, step);
        for (int32_t j = 0; j < k; ++j) {
            if (labels[j] == labels[k]) {
                *repeated = labels[k];
                return 0;
            }
        }
    }
    return 1;
}

double imagefactor() {
    if (logsettings.imagespan == imagespandefault) {
        return 0.109;
    }
    if (logsettings.imagespan == imagespanauto) {
        return overallmax > 0 ? 255.0 / overallmax : 0.109;
    }
    return 255.0 / (2.5 * logsettings.imagespan);
}
