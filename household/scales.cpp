#include "household/scales.h"

#include <cstdio>
#include <cstring>

#include "household/daytable.h"
#include "household/logsettings.h"

namespace {

// Hundredths of the decade; no two neighbours more than 1.5 apart.
constexpr std::array<int32_t, 12> mantissas = {100, 125, 150, 160, 200, 250,
                                               300, 400, 500, 600, 750, 800};

// value rounded half up to units of unit, with one decimal when the value of the form (the line's
// own, or the top line's) is below 10 units, else as a whole number.
// Four characters for the steps graph-step takes.
graphlabeltext scaledlabel(int64_t value, int64_t formvalue, int64_t unit, char suffix) {
    std::array<char, 32> wide{};
    const int64_t tenths = (value * 10 + unit / 2) / unit;
    if ((formvalue * 10 + unit / 2) / unit < 100) {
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
            if (mantissa * decade % 100 != 0) {
                continue; // not a whole number of watts
            }
            const int64_t step = mantissa * decade / 100;
            graphlabeltext repeated{};
            if (65 * step >= need &&
                graphlabelsdiffer(static_cast<int32_t>(step), graphlabelsbyscale, &repeated)) {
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

int32_t graphlabelform() {
    return logsettings.graphstep == graphstepauto ? graphlabelsbyscale : graphlabelsbyline;
}

double graphrowsperunit(int32_t step) {
    // For 80 W this is the nearest double to 0.04, the grid's original factor.
    return 8.0 / (2.5 * step);
}

graphlabeltext graphlabel(int32_t watts, int32_t step, int32_t form) {
    const int64_t top = 13 * static_cast<int64_t>(step);
    if (top <= 9999 || watts == 0) {
        graphlabeltext text{};
        std::snprintf(text.data(), text.size(), "%4d", watts);
        return text;
    }
    const int64_t formvalue = form == graphlabelsbyscale ? top : watts;
    const int64_t kilo = (formvalue + 500) / 1000;
    return kilo < 1000 ? scaledlabel(watts, formvalue, 1000, 'k')
                       : scaledlabel(watts, formvalue, 1000000, 'M');
}

int32_t graphlabelsdiffer(int32_t step, int32_t form, graphlabeltext* repeated) {
    std::array<graphlabeltext, graphlines> labels{};
    for (int32_t k = 0; k < graphlines; ++k) {
        labels[k] = graphlabel(step * k, step, form);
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
