#include "tools/import/logtext.h"

#include <date/date.h>

#include <array>
#include <charconv>
#include <cstdio>

std::string energytext(double kwh) {
    std::array<char, 64> text{};
    int32_t length = std::snprintf(text.data(), text.size(), "%.4f", kwh);
    if (length <= 0 || length >= static_cast<int32_t>(text.size())) {
        return "?"; // only a magnitude far beyond any reading gets here
    }
    while (text[static_cast<size_t>(length - 1)] == '0') {
        --length;
    }
    if (text[static_cast<size_t>(length - 1)] == '.') {
        --length;
    }
    std::string out(text.data(), static_cast<size_t>(length));
    return out == "-0" ? "0" : out;
}

std::string logtext(const slottable& table, int64_t first, int64_t last) {
    std::string out;
    for (int64_t day = first; day <= last; ++day) {
        const date::year_month_day ymd{date::sys_days{date::days{static_cast<int32_t>(day)}}};
        std::array<char, 16> label{};
        std::snprintf(label.data(), label.size(), "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        out += label.data();
        const slotday& slots = table.days[static_cast<size_t>(day - table.firstday)];
        for (int32_t slot = 0; slot < SLOTSPERDAY; ++slot) {
            out += ',';
            out += slots.covered[slot] >= SLOTKNOWN ? energytext(slots.energy[slot]) : "?";
        }
        out += "\r\n";
    }
    return out;
}

std::string initext(const std::string& meter, double metermax, const std::string& zone) {
    std::string out =
        "quarter-scale-days = 0\nblanked-days =\ngraph-step = auto\nimage-span = auto\n"
        "readings = nearest\nshow-missing = yes\nzone = " +
        zone + "\n";
    if (!meter.empty()) {
        std::array<char, 32> kwh{};
        std::to_chars(kwh.data(), kwh.data() + kwh.size() - 1, metermax);
        out += "meter = " + meter + "\nmeter-max-per-day = " + kwh.data() + "\n";
    }
    return out;
}
