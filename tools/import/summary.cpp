/*
 * Condenses a finished import run into a few figures and words them as text. summarize walks the
 * run's quarter table once and sorts the quarters by how many seconds of each data covered. Its
 * result then goes, with the same run, to summarytext for the whole report or to implausibletext
 * for the message about a quarter too large. Days are counts from 1970-01-01 and slots are
 * quarters of standard time, while the first interval is shown on the zone's wall clock. Nothing
 * is printed here: the functions read the run and return figures or strings.
 */
#include "tools/import/summary.h"

#include <date/tz.h>

#include <array>
#include <cinttypes>
#include <cstdio>

#include "tools/import/logtext.h"

namespace {

std::string daytext(int64_t day) {
    const date::year_month_day ymd{date::sys_days{date::days{static_cast<int32_t>(day)}}};
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text.data();
}

std::string kwh(double energy) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.3f kWh", energy);
    return text.data();
}

std::string count(int64_t n) {
    return std::to_string(n);
}

// A UTC instant on a zone's wall clock: its time of day, or its date.
std::string wallclock(int64_t utc, const date::time_zone* zone, bool day) {
    // The offset is looked up for this very instant, so daylight saving time is included, unlike
    // in the standard-time days of the table. Without a zone the text is in UTC.
    int64_t local = utc;
    if (zone != nullptr) {
        local += zone->get_info(date::sys_seconds{std::chrono::seconds{utc}}).offset.count();
    }
    // Integer division rounds toward zero, so a negative instant is shifted first to round down.
    // With local = -1 the day is (-1 - 86399) / 86400 = -1 and the seconds into it are 86399,
    // which reads 23:59 on 1969-12-31.
    const int64_t days = (local >= 0 ? local : local - 86399) / 86400;
    if (day) {
        return daytext(days);
    }
    const int64_t into = local - days * 86400;
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%02d:%02d", static_cast<int>(into / 3600),
                  static_cast<int>(into / 60 % 60));
    return text.data();
}

} // namespace

summary summarize(const importrun& run, bool any, int64_t first, int64_t last) {
    summary totals;
    const slottable& table = run.total;
    for (size_t i = 0; i < table.days.size(); ++i) {
        const int64_t day = table.firstday + static_cast<int64_t>(i);
        // Thinly covered quarters count as unknown only inside the written days. When any is
        // false, first and last are not looked at.
        const bool written = any && day >= first && day <= last;
        for (int32_t slot = 0; slot < SLOTSPERDAY; ++slot) {
            const double energy = table.days[i].energy[static_cast<size_t>(slot)];
            // A quarter with less than 450 of its 900 seconds covered stays out of the total, but
            // its energy is summed apart so that the report can say what was left out.
            if (table.days[i].covered[static_cast<size_t>(slot)] < SLOTKNOWN) {
                totals.uncovered += energy;
                totals.unknown += written ? 1 : 0;
                continue;
            }
            ++totals.known;
            totals.energy += energy;
            // The first known quarter is taken whatever its value, so the largest is right even
            // when no value is above zero. After that a tie keeps the earlier quarter.
            if (totals.known == 1 || energy > totals.largest) {
                totals.largest = energy;
                totals.largestday = day;
                totals.largestslot = slot;
            }
        }
    }
    return totals;
}

std::string summarytext(const importrun& run, const summary& totals, const std::string& inputzone,
                        const std::string& zone, bool any, int64_t first, int64_t last) {
    const importreport& r = run.report;
    std::string out = "quorvex-import: summary\n";
    // For a database the report names no delimiter, decimal mark or input zone, since its times
    // are stated as UTC.
    if (r.database != 0) {
        out += "  read as: " + r.layout + "; times " + r.timeform + "\n";
        out += "  zones: times in UTC, days in " + zone + " standard time (--tz); label at the " +
               "interval's " + r.label + "\n";
    } else {
        out += "  read as: " + r.layout + "; delimiter " + r.delimiter + ", decimal " +
               (r.decimal.empty() ? "point" : r.decimal) + "; times " + r.timeform + "\n";
        out += "  zones: times without an offset in " + inputzone + ", days in " + zone +
               " standard time (--tz); label at the interval's " + r.label + "\n";
    }
    out += "  values: " + (r.values.empty() ? std::string() : "column " + r.values + "; ") +
           r.kind + ", " + r.unit +
           (r.series.empty() ? "" : "; series " + r.series + " (--where)") + "\n";
    if (r.firstset != 0) {
        out += "  first interval: " + wallclock(r.firststart, run.settings.zone, false) + "-" +
               wallclock(r.firstend, run.settings.zone, false) + " local, " +
               wallclock(r.firststart, run.settings.zone, true) + "\n";
    }
    if (r.dailyreset != 0) {
        out += "  note: the counter starts again each day; each fall is a reset, and the night "
               "before it made nothing\n";
    }
    if (r.springmoved != 0) {
        out += "  note: " + count(r.springmoved) +
               " times in the hour the spring change skips were read as the change itself" +
               (r.labelstart != 0 ? " (a start there is the hour after the change)" : "") + "\n";
    }
    if (r.autumnmoved != 0) {
        out += "  note: " + count(r.autumnmoved) +
               " end times repeated by the autumn change were read as the first and the second "
               "pass, in file order\n";
    }
    out += "  rows: " + count(r.read) + " read, " + count(r.skipped) +
           " skipped (preamble, header, other series), " + count(r.repeated) +
           " repeats dropped, " + count(run.badrows) + " bad\n";
    // Both ends belong to the span, hence the added 1: a single day has first equal to last.
    if (any) {
        out += "  days: " + count(last - first + 1) + ", " + daytext(first) + " to " +
               daytext(last) + "\n";
    } else {
        out += "  days: none\n";
    }
    out += "  quarters: " + count(totals.known) + " known, " + count(totals.unknown) + " ?\n";
    // Four slots make an hour: slot 50 gives 50 / 4 = 12 and 50 % 4 * 15 = 30, so 12:30.
    std::array<char, 32> at{};
    std::snprintf(at.data(), at.size(), "%02d:%02d", totals.largestslot / 4,
                  totals.largestslot % 4 * 15);
    out += "  energy: " + kwh(totals.energy) + " in all; largest quarter " +
           energytext(totals.largest) + " kWh, " + daytext(totals.largestday) + " " + at.data() +
           " standard time\n";
    out += "  left out: " + kwh(r.gapenergy) + " in " + count(r.gaps) + " gaps longer than " +
           count(r.maxgap / 60) + " minutes" +
           (r.gaps > 0 ? " (a longer --max-gap spreads it)" : "") + "; " + kwh(totals.uncovered) +
           " in quarters data covered less than half of\n";
    return out + r.notes;
}

std::string implausibletext(const importrun& run, const summary& totals) {
    const importreport& r = run.report;
    // The 1 MW is fixed text, so it must change together with IMPORTMAXQUARTER; 1 MW held for a
    // quarter of an hour is 250 kWh.
    return r.worstfile + ":" + std::to_string(r.worstline) + ": a quarter of " +
           energytext(totals.largest) + " kWh (" + daytext(totals.largestday) + ") is more than " +
           energytext(IMPORTMAXQUARTER) + " kWh, an average of 1 MW, which no household makes" +
           (r.countlike != 0 ? "; these values rise like a meter's counter" : "") +
           (r.unitguessed != 0 ? "; the unit was assumed" : "");
}
