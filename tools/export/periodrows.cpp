#include "tools/export/periodrows.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "household/daydates.h"
#include "household/daytable.h"
#include "household/daytotals.h"

namespace {

constexpr double kwhperunit = 0.0001;

struct periodrow {
    int32_t first = 0; // the first and last date of the period's days
    int32_t last = 0;
    int32_t days = 0;
    int64_t produced = 0; // tenths of a watt-hour, summed as the days' totals are
    int64_t missing = 0;  // quarters written "?"
    std::array<int64_t, MAXBANDS + 1> bands{};
};

// What the selected days hold, by date.
struct periodtable {
    std::map<int32_t, periodrow> rows; // by year, or year * 12 + month - 1
    std::map<int32_t, int32_t> dayofdate;
    std::set<int32_t> years;
};

int32_t periodkey(const exportplan& plan, int32_t date) {
    const civildate c = civilofdate(date);
    return plan.by == byyears ? c.year : c.year * 12 + c.month - 1;
}

void addday(periodtable& table, const exportplan& plan, int32_t day, int32_t date) {
    auto [at, added] = table.rows.try_emplace(periodkey(plan, date));
    periodrow& row = at->second;
    row.first = added || date < row.first ? date : row.first;
    row.last = added || date > row.last ? date : row.last;
    ++row.days;
    row.produced += daysum(day);
    row.missing += missingquarters(day);
    if (plan.bands != nullptr && plan.bands->count > 0) {
        std::array<int64_t, MAXBANDS + 1> sums{};
        daybandsums(plan, day, &sums);
        for (size_t b = 0; b < sums.size(); ++b) {
            row.bands[b] += sums[b];
        }
    }
    table.dayofdate[date] = day;
    table.years.insert(civilofdate(date).year);
}

// The date that stands at c's place in year: 29 February, where year has none, starts a span
// on 1 March.
int32_t spanstart(civildate c, int32_t year) {
    if (c.day > monthlength(year, c.month)) {
        return dateofcivil(year, c.month + 1, 1);
    }
    return dateofcivil(year, c.month, c.day);
}

// The same for a span's end: a month's last day ends it on that month's last day in year.
int32_t spanend(civildate c, int32_t year) {
    const int32_t length = monthlength(year, c.month);
    if (c.day == monthlength(c.year, c.month) || c.day > length) {
        return dateofcivil(year, c.month, length);
    }
    return dateofcivil(year, c.month, c.day);
}

int32_t writekwh(FILE* file, int64_t units) {
    return std::fprintf(file, ",%.4f", static_cast<double>(units) * kwhperunit) < 0 ? -1 : 0;
}

// Year's total over the row's span of the calendar; an empty cell where the log lacks a day of
// it or knows none of its quarters.
int32_t writeyear(FILE* file, const periodtable& table, const periodrow& row, int32_t year) {
    const int32_t low = spanstart(civilofdate(row.first), year);
    const int32_t high = spanend(civilofdate(row.last), year);
    int64_t total = 0;
    int64_t missing = 0;
    for (int32_t date = low; date <= high; ++date) {
        const auto at = table.dayofdate.find(date);
        if (at == table.dayofdate.end()) {
            return std::fputc(',', file) == EOF ? -1 : 0;
        }
        total += daysum(at->second);
        missing += missingquarters(at->second);
    }
    if (low > high || missing == static_cast<int64_t>(high - low + 1) * slotsperday) {
        return std::fputc(',', file) == EOF ? -1 : 0;
    }
    return writekwh(file, total);
}

int32_t writerow(FILE* file, const exportplan& plan, const periodtable& table, int32_t key,
                 const periodrow& row) {
    int32_t failed = plan.by == byyears
                         ? std::fprintf(file, "%04d", key) < 0
                         : std::fprintf(file, "%04d-%02d", key / 12, key % 12 + 1) < 0;
    // Nothing is known of a period whose every quarter is "?": its energy cells stay empty.
    const bool known = row.missing < static_cast<int64_t>(row.days) * slotsperday;
    failed |= known ? writekwh(file, row.produced) : std::fputc(',', file) == EOF;
    failed |= std::fprintf(file, ",%d,%lld", row.days, static_cast<long long>(row.missing)) < 0;
    if (plan.bands != nullptr && plan.bands->count > 0) {
        for (int32_t b = 0; b < plan.bands->count; ++b) {
            failed |= known ? writekwh(file, row.bands[static_cast<size_t>(b)])
                            : std::fputc(',', file) == EOF;
        }
        failed |= known ? writekwh(file, row.bands[MAXBANDS]) : std::fputc(',', file) == EOF;
    }
    for (const int32_t year : table.years) {
        failed |= writeyear(file, table, row, year);
    }
    failed |= std::fputc('\n', file) == EOF;
    return failed != 0 ? -1 : 0;
}

} // namespace

int32_t writeperiodrows(FILE* file, const exportplan& plan) {
    periodtable table;
    for (int32_t day = 0; day < daycount; ++day) {
        int32_t date = 0;
        if (selectedday(plan.filter, day) && daylabeldate(day, &date) == 1) {
            addday(table, plan, day, date);
        }
    }
    std::string columns = plan.by == byyears ? "year" : "month";
    columns += ",produced_kwh,days,missing_quarters";
    if (plan.bands != nullptr && plan.bands->count > 0) {
        for (int32_t b = 0; b < plan.bands->count; ++b) {
            columns += "," + plan.bands->names[static_cast<size_t>(b)] + "_kwh";
        }
        columns += ",other_kwh";
    }
    for (const int32_t year : table.years) {
        columns += ",kwh_" + std::to_string(year);
    }
    if (std::fputs((columns + "\n").c_str(), file) < 0) {
        return -1;
    }
    for (const auto& [key, row] : table.rows) {
        if (writerow(file, plan, table, key, row) != 0) {
            return -1;
        }
    }
    return 0;
}
