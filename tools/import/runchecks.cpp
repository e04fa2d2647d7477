#include "tools/import/runchecks.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "tools/import/logtext.h"

namespace {

constexpr int32_t FULLDAY = 88;           // known quarters of a day the centre is taken from
constexpr int32_t DARKQUARTERS = 24;      // six hours near zero make a day solar-shaped
constexpr int32_t LITQUARTERS = 8;        // with two hours of production at least
constexpr double NEARZERO = 0.02;         // of the day's largest quarter
constexpr int32_t EARLIEST = 9 * 60 + 30; // minutes: the centre of production lies between
constexpr int32_t LATEST = 15 * 60 + 30;
constexpr double PI = 3.14159265358979323846;

std::string clocktext(int32_t minutes) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%02d:%02d", minutes / 60, minutes % 60);
    return text.data();
}

} // namespace

// The centre is a mean on the clock's circle, so a day shifted across midnight has its centre
// there and not at noon.
int32_t productioncentre(const slottable& table) {
    int32_t full = 0;
    int32_t solar = 0;
    double x = 0.0;
    double y = 0.0;
    for (const slotday& day : table.days) {
        int32_t known = 0;
        double largest = 0.0;
        for (int32_t slot = 0; slot < SLOTSPERDAY; ++slot) {
            if (day.covered[static_cast<size_t>(slot)] >= SLOTKNOWN) {
                ++known;
                largest = std::max(largest, day.energy[static_cast<size_t>(slot)]);
            }
        }
        if (known < FULLDAY || largest <= 0.0) {
            continue;
        }
        ++full;
        int32_t dark = 0;
        for (int32_t slot = 0; slot < SLOTSPERDAY; ++slot) {
            const size_t at = static_cast<size_t>(slot);
            if (day.covered[at] >= SLOTKNOWN && day.energy[at] <= largest * NEARZERO) {
                ++dark;
            }
        }
        if (dark < DARKQUARTERS || known - dark < LITQUARTERS) {
            continue;
        }
        ++solar;
        for (int32_t slot = 0; slot < SLOTSPERDAY; ++slot) {
            const size_t at = static_cast<size_t>(slot);
            if (day.covered[at] >= SLOTKNOWN && day.energy[at] > 0.0) {
                const double angle = (slot + 0.5) * 2.0 * PI / SLOTSPERDAY;
                x += day.energy[at] * std::cos(angle);
                y += day.energy[at] * std::sin(angle);
            }
        }
    }
    if (full == 0 || solar * 2 <= full || (x == 0.0 && y == 0.0)) {
        return -1;
    }
    double angle = std::atan2(y, x);
    if (angle < 0.0) {
        angle += 2.0 * PI;
    }
    return static_cast<int32_t>(std::lround(angle / (2.0 * PI) * 1440.0)) % 1440;
}

std::string checkrun(importrun* run, const summary& totals, bool any) {
    const importreport& r = run->report;
    const importsettings& settings = run->settings;
    if (!any) {
        if (run->rows == 0) {
            return "no data to write";
        }
        run->fixes.push_back(onefix("--max-gap", std::to_string(r.maxgap / 60 * 4)));
        return "no data to write from " + std::to_string(run->rows) +
               " rows: rows farther apart than --max-gap (" + std::to_string(r.maxgap / 60) +
               " minutes) have gaps between them, and a longer --max-gap joins them";
    }
    if (run->badrows * 100 > run->datarows && settings.keepgoing == 0) {
        return std::to_string(run->badrows) + " of " + std::to_string(run->datarows) +
               " data rows are bad, more than 1%: the options may not fit the file (see the rows "
               "above); --keep-going writes the rest";
    }
    if (totals.largest > IMPORTMAXQUARTER) {
        // Values that rise like a counter's are one: read in another unit they would still be
        // wrong.
        if (r.countlike != 0) {
            run->fixes.push_back(onefix("--kind", "counter"));
        } else if (r.unitguessed != 0 && r.kind.rfind("power", 0) == 0) {
            run->fixes.push_back(onefix("--unit", "W"));
        } else if (r.unitguessed != 0) {
            run->fixes.push_back(onefix("--unit", "Wh"));
        }
        return implausibletext(*run, totals);
    }
    const int32_t centre = r.consumption != 0 ? -1 : productioncentre(run->total);
    if (centre >= 0 && (centre < EARLIEST || centre > LATEST)) {
        if (r.wallclock > 0 && r.inpututc == 0) {
            run->fixes.push_back(onefix("--input-tz", "UTC"));
        }
        run->fixes.push_back(onefix("--label", r.labelstart != 0 ? "end" : "start"));
        // The column may not be production at all: the others are named, not offered, as
        // one of them alone may be only a part (one tariff's register).
        std::string others;
        for (const std::string& name : r.othernames) {
            others += (others.empty() ? "" : ", ") + name;
        }
        return "production centres on " + clocktext(centre) +
               " standard time, outside 09:30 to 15:30: the times may be in another zone or "
               "label the other end of their intervals" +
               (others.empty() ? std::string()
                               : ", or the column read is not production (--value chooses "
                                 "among " +
                                     others + ")");
    }
    return "";
}
