#include "tools/export/exportrows.h"

#include <cstring>

#include "household/consumption.h"
#include "household/daytable.h"
#include "household/daytotals.h"
#include "household/meterfile.h"

namespace {

constexpr const char* header =
    "date,produced_kwh,consumed_kwh,peak_w,peak_time,first_producing,last_producing\n";

bool filtered(const dayfilter& filter) {
    return filter.hasfrom != 0 || filter.hasto != 0;
}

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
    if (std::strpbrk(label, "\",\n\r") == nullptr) {
        return std::fputs(label, file) < 0 ? -1 : 0;
    }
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

int32_t writeclock(FILE* file, int32_t slot) {
    int32_t hour = 0;
    int32_t minute = 0;
    slotclock24(slot, &hour, &minute);
    return std::fprintf(file, "%02d:%02d", hour, minute) < 0 ? -1 : 0;
}

int32_t writeday(FILE* file, int32_t day) {
    if (writelabel(file, daylabels[day]) != 0) {
        return -1;
    }
    int32_t failed = std::fprintf(file, ",%.4f,", daysumkwh(day)) < 0;
    float kwh = 0;
    if (dayconsumption(day, &kwh) == consumptionknown) {
        failed |= std::fprintf(file, "%.4f", kwh) < 0;
    }
    const int32_t peak = peakslot(day);
    if (peak < 0) {
        failed |= std::fputs(",0,,,\n", file) < 0;
        return failed != 0 ? -1 : 0;
    }
    int32_t first = 0;
    int32_t last = 0;
    producingspan(day, &first, &last);
    failed |= std::fprintf(file, ",%g,", slotwatts(day, peak)) < 0;
    failed |= writeclock(file, peak);
    failed |= std::fputc(',', file) == EOF;
    failed |= writeclock(file, first);
    failed |= std::fputc(',', file) == EOF;
    failed |= writeclock(file, last);
    failed |= std::fputs("\n", file) < 0;
    return failed != 0 ? -1 : 0;
}

} // namespace

int32_t checkdaylabels(const dayfilter& filter) {
    if (!filtered(filter)) {
        return 0;
    }
    for (int32_t day = 0; day < daycount; ++day) {
        int32_t days = 0;
        if (parsedate(daylabels[day], std::strlen(daylabels[day]), &days) != 1) {
            std::fprintf(stderr,
                         "quorvex-export: day %d is labelled '%s', not a date YYYY-MM-DD; "
                         "--from and --to need dated days\n",
                         day, daylabels[day]);
            return -1;
        }
    }
    return 0;
}

int32_t writeexportrows(FILE* file, const dayfilter& filter) {
    if (std::fputs(header, file) < 0) {
        return -1;
    }
    for (int32_t day = 0; day < daycount; ++day) {
        if (selected(filter, day) && writeday(file, day) != 0) {
            return -1;
        }
    }
    return 0;
}
