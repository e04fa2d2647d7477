/*
 * Writes the loaded day table as CSV: writeexportrows picks the kind of rows, and for the daily
 * table builds the header and calls writeday for each day the filter lets through. The optional
 * columns are decided by the same plan fields in the header and in the rows, and the two must stay
 * in step. checkdaylabels holds the date checks that the writing itself does not report: with a
 * bound set, a day whose label is not a date is just left out. Failed writes travel back as -1,
 * with errno left for the caller's message.
 */
#include "tools/export/exportrows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "household/consumption.h"
#include "household/dayofbest.h"
#include "household/daytable.h"
#include "household/daytotals.h"
#include "household/meterfile.h"
#include "tools/export/exportzone.h"
#include "tools/export/hastatistics.h"
#include "tools/export/periodrows.h"

namespace {

// Must end in a line break: writeexportrows cuts off the last character to append the optional
// columns, then adds the break again.
constexpr const char* header =
    "date,produced_kwh,consumed_kwh,peak_w,peak_time,first_producing,last_producing\n";

bool filtered(const dayfilter& filter) {
    return filter.hasfrom != 0 || filter.hasto != 0;
}

// Without a bound the label is not read at all, so a log with undated labels can still be exported
// whole. Both bounds are inclusive.
bool selected(const dayfilter& filter, int32_t day) {
    if (!filtered(filter)) {
        return true;
    }
    int32_t days = 0;
    if (parsedate(daylabels[day], std::strlen(daylabels[day]), &days) != 1) {
        return false;
    }
    return (filter.hasfrom == 0 || days >= filter.fromdays) &&
           (filter.hasto == 0 || days <= filter.todays);
}

// A label holds no comma or carriage return (they end it in the log) but may hold a quote or a
// line feed: such a label is quoted, with its quotes doubled.
int32_t writelabel(FILE* file, const char* label) {
    // A label without any of these characters goes out as it is; a"b becomes "a""b" with the outer
    // quotes written too.
    if (std::strpbrk(label, "\",\n\r") == nullptr) {
        return std::fputs(label, file) < 0 ? -1 : 0;
    }
    // Failures are gathered with |= while the writing goes on, and turned into a single -1 at the
    // end.
    int32_t failed = std::fputc('"', file) == EOF;
    for (const char* c = label; *c != 0; ++c) {
        if (*c == '"') {
            failed |= std::fputc('"', file) == EOF;
        }
        failed |= std::fputc(*c, file) == EOF;
    }
    failed |= std::fputc('"', file) == EOF;
    return failed != 0 ? -1 : 0;
}

// Rows by month or year take each day by its date: a date given twice would count twice.
int32_t checkdatesonce() {
    // Sorting the pairs puts equal dates side by side with the lower day first. Dates 10, 12, 10
    // on days 0, 1, 2 sort to (10,0), (10,2), (12,1), so day 2 is reported as repeating day 0. The
    // labels must have passed checkdaylabels, since parsedate's result is not looked at here.
    std::vector<std::pair<int32_t, int32_t>> dates; // date, day
    dates.reserve(static_cast<size_t>(daycount));
    for (int32_t day = 0; day < daycount; ++day) {
        int32_t date = 0;
        parsedate(daylabels[day], std::strlen(daylabels[day]), &date);
        dates.emplace_back(date, day);
    }
    std::sort(dates.begin(), dates.end());
    for (size_t i = 1; i < dates.size(); ++i) {
        if (dates[i].first == dates[i - 1].first) {
            std::fprintf(stderr,
                         "quorvex-export: day %d repeats the date %s of day %d; rows by month or "
                         "year need each date once\n",
                         dates[i].second, daylabels[dates[i].second], dates[i - 1].second);
            return -1;
        }
    }
    return 0;
}

int32_t writeclock(FILE* file, int32_t slot) {
    int32_t hour = 0;
    int32_t minute = 0;
    slotclock24(slot, &hour, &minute);
    return std::fprintf(file, "%02d:%02d", hour, minute) < 0 ? -1 : 0;
}

// The energy outside the bands is in sums[MAXBANDS], not in sums[count], so the unused entries
// between them are skipped. The factor turns tenths of a watt-hour into kWh: 12345 gives 1.2345.
int32_t writebands(FILE* file, const exportplan& plan, int32_t day) {
    const bandtable& bands = *plan.bands;
    std::array<int64_t, MAXBANDS + 1> sums{};
    daybandsums(plan, day, &sums);
    int32_t failed = 0;
    for (int32_t b = 0; b < bands.count; ++b) {
        failed |= std::fprintf(file, ",%.4f",
                               static_cast<double>(sums[static_cast<size_t>(b)]) * 0.0001) < 0;
    }
    failed |= std::fprintf(file, ",%.4f", static_cast<double>(sums[MAXBANDS]) * 0.0001) < 0;
    return failed != 0 ? -1 : 0;
}

// of_best_pct: the day against its best, empty where there is no figure.
int32_t writeofbest(FILE* file, const exportplan& plan, int32_t day, const int64_t* totals) {
    // With the column off not even a comma is written, and totals must not be read, as the caller
    // has left it empty. With the column on but no figure, a lone comma keeps the later columns in
    // place.
    if (plan.ofbest == 0) {
        return 0;
    }
    const int32_t percent = dayofbest(day, totals);
    if (percent == nobest) {
        return std::fputc(',', file) == EOF ? -1 : 0;
    }
    return std::fprintf(file, ",%d", percent) < 0 ? -1 : 0;
}

int32_t writeday(FILE* file, const exportplan& plan, int32_t day, const int64_t* totals) {
    if (writelabel(file, daylabels[day]) != 0) {
        return -1;
    }
    const bool banded = plan.bands != nullptr && plan.bands->count > 0;
    if (missingquarters(day) == slotsperday) {
        // Its consumption may still be known from the meter; its production and peak are not.
        int32_t failed = std::fputs(",,", file) < 0;
        // The two commas just written close the date and an empty produced_kwh, so the consumption
        // lands in its own column.
        float kwh = 0;
        if (dayconsumption(day, &kwh) == consumptionknown) {
            failed |= std::fprintf(file, "%.4f", kwh) < 0;
        }
        // Four commas for the empty peak_w, peak_time, first_producing and last_producing; the
        // columns after them bring their own.
        failed |= std::fputs(",,,,", file) < 0;
        failed |= writeofbest(file, plan, day, totals);
        // Runs one past the last band to cover other_kwh: two bands give three commas. Testing
        // banded first keeps a null plan.bands from being read.
        for (int32_t b = 0; banded && b <= plan.bands->count; ++b) {
            failed |= std::fputc(',', file) == EOF;
        }
        failed |= std::fputs("\n", file) < 0;
        return failed != 0 ? -1 : 0;
    }
    int32_t failed = std::fprintf(file, ",%.4f,", daysumkwh(day)) < 0;
    float kwh = 0;
    // The comma after produced_kwh is already out, so an unknown consumption leaves an empty
    // field.
    if (dayconsumption(day, &kwh) == consumptionknown) {
        failed |= std::fprintf(file, "%.4f", kwh) < 0;
    }
    const int32_t peak = peakslot(day);
    // No peak means a day without production: peak_w is 0 and the three times stay empty. Only a
    // day with a peak is asked for its producing span.
    if (peak < 0) {
        failed |= std::fputs(",0,,,", file) < 0;
    } else {
        int32_t first = 0;
        int32_t last = 0;
        producingspan(day, &first, &last);
        // %g drops trailing zeros, so 1250.0 watts is written as 1250.
        failed |= std::fprintf(file, ",%g,", slotwatts(day, peak)) < 0;
        failed |= writeclock(file, peak);
        failed |= std::fputc(',', file) == EOF;
        failed |= writeclock(file, first);
        failed |= std::fputc(',', file) == EOF;
        failed |= writeclock(file, last);
    }
    failed |= writeofbest(file, plan, day, totals);
    failed |= banded ? writebands(file, plan, day) : 0;
    failed |= std::fputs("\n", file) < 0;
    return failed != 0 ? -1 : 0;
}

} // namespace

int32_t checkdaylabels(const exportplan& plan) {
    const bool banded = plan.bands != nullptr && plan.bands->count > 0;
    // Labels need to be dates only where something reads them as such. Bands on the log's own
    // clock do not, because daybandsums then goes by the slot alone.
    if (!filtered(plan.filter) && plan.hastatistics == 0 && !(banded && plan.zonegiven != 0) &&
        plan.by == bydays) {
        return 0;
    }
    for (int32_t day = 0; day < daycount; ++day) {
        int32_t days = 0;
        if (parsedate(daylabels[day], std::strlen(daylabels[day]), &days) != 1) {
            std::fprintf(stderr,
                         "quorvex-export: day %d is labelled '%s', not a date YYYY-MM-DD; "
                         "%s need dated days\n",
                         day, daylabels[day],
                         plan.hastatistics != 0  ? "the hub's hourly rows"
                         : plan.by != bydays     ? "rows by month or year"
                         : filtered(plan.filter) ? "--from and --to"
                                                 : "--band on the clock of --tz");
            return -1;
        }
    }
    // Comes last because it relies on the loop above having found each label to be a date.
    return plan.by != bydays ? checkdatesonce() : 0;
}

int32_t writeexportrows(FILE* file, const exportplan& plan) {
    if (plan.hastatistics != 0) {
        return writehastatistics(file, plan);
    }
    if (plan.by != bydays) {
        return writeperiodrows(file, plan);
    }
    std::string columns(header, std::strlen(header) - 1);
    if (plan.ofbest != 0) {
        columns += ",of_best_pct";
    }
    if (plan.bands != nullptr && plan.bands->count > 0) {
        for (int32_t b = 0; b < plan.bands->count; ++b) {
            columns += "," + plan.bands->names[static_cast<size_t>(b)] + "_kwh";
        }
        columns += ",other_kwh";
    }
    if (std::fputs((columns + "\n").c_str(), file) < 0) {
        return -1;
    }
    // The best days of a day's window are found by their totals, summed once.
    std::vector<int64_t> totals;
    // Days the filter leaves out are summed too, since the best day of a window may lie outside
    // the exported range.
    if (plan.ofbest != 0) {
        totals.resize(static_cast<size_t>(daycount));
        for (int32_t day = 0; day < daycount; ++day) {
            totals[static_cast<size_t>(day)] = daysum(day);
        }
    }
    for (int32_t day = 0; day < daycount; ++day) {
        if (selected(plan.filter, day) && writeday(file, plan, day, totals.data()) != 0) {
            return -1;
        }
    }
    return 0;
}

// Needs a non-null plan.bands. On the log's own clock slot 90 starts at minute 90 * 15 = 1350,
// which is 22:30. With --tz, where daylight saving adds an hour, the same quarter starts at 23:30
// and may fall in another band.
void daybandsums(const exportplan& plan, int32_t day, std::array<int64_t, MAXBANDS + 1>* sums) {
    sums->fill(0);
    int32_t days = 0;
    const bool wall =
        plan.zonegiven != 0 && parsedate(daylabels[day], std::strlen(daylabels[day]), &days) == 1;
    zonecache cache;
    cache.zone = plan.zone;
    for (int32_t slot = 0; slot < slotsperday; ++slot) {
        const int32_t minute = wall ? quarterwallminute(&cache, days, slot) : slot * 15;
        // The starting minute decides for the whole quarter. Each reading is cast to a whole
        // number before it is added, not after, which is what makes the bands add up to the day's
        // total.
        const int8_t band = plan.bands->owner[static_cast<size_t>(minute)];
        (*sums)[band >= 0 ? static_cast<size_t>(band) : MAXBANDS] +=
            static_cast<int32_t>(reading(day, slot));
    }
}

bool selectedday(const dayfilter& filter, int32_t day) {
    return selected(filter, day);
}
