#include "tools/import/logtext.h"

#include <date/date.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr double TENTHOUSANDTHS = 10000.0;
constexpr double EXACTLIMIT = 1e9; // far below 2^53 ten-thousandths

// The magnitude's ten-thousandths rounded to nearest, as printf's %.4f rounds the exact binary
// value. The remainder past a whole count is taken by one fused multiply-add, whose one rounding
// keeps its side of a half; a remainder of exactly a half (a tie, or too close to tell) is left
// to printf. False then, and for magnitudes too large to count exactly.
bool roundedtenthousandths(double magnitude, uint64_t* count) {
    if (!(magnitude < EXACTLIMIT)) {
        return false;
    }
    double whole = std::floor(magnitude * TENTHOUSANDTHS);
    double rest = std::fma(magnitude, TENTHOUSANDTHS, -whole);
    if (rest < 0.0) {
        whole -= 1.0;
        rest = std::fma(magnitude, TENTHOUSANDTHS, -whole);
    } else if (rest >= 1.0) {
        whole += 1.0;
        rest = std::fma(magnitude, TENTHOUSANDTHS, -whole);
    }
    if (rest < 0.0 || rest >= 1.0 || rest == 0.5) {
        return false;
    }
    *count = static_cast<uint64_t>(whole) + (rest > 0.5 ? 1 : 0);
    return true;
}

} // namespace

std::string energytext(double kwh) {
    std::array<char, 64> text{};
    int32_t length = 0;
    uint64_t count = 0;
    if (roundedtenthousandths(std::fabs(kwh), &count)) {
        // What %.4f writes, without printf's work on each of the log's fields.
        const std::to_chars_result whole = std::to_chars(text.data() + (std::signbit(kwh) ? 1 : 0),
                                                         text.data() + 32, count / 10000);
        text[0] = std::signbit(kwh) ? '-' : text[0];
        char* at = whole.ptr;
        *at++ = '.';
        for (uint64_t fraction = count % 10000, unit = 1000; unit > 0; unit /= 10) {
            *at++ = static_cast<char>('0' + fraction / unit % 10);
        }
        length = static_cast<int32_t>(at - text.data());
    } else {
        length = std::snprintf(text.data(), text.size(), "%.4f", kwh);
        if (length <= 0 || length >= static_cast<int32_t>(text.size())) {
            return "?"; // only a magnitude far beyond any reading gets here
        }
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
