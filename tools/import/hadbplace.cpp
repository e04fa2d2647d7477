/*
 * Turns the rows of one statistic into kWh and adds them to the run's total. importhadb reads the
 * database and hands the rows to haplace, which sizes an array of UTC hours from the first and
 * last start. pieces then converts each table's rows to energy, and distribute adds it to the
 * cells along with the seconds it covers. Only when both tables are in does haplace pick the fine
 * or the coarse figure for each hour, shift it to standard local time and merge it. Rows must come
 * in order of start, since the bounds are taken from each table's front and back.
 */
#include "tools/import/hadbplace.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tools/import/timestamps.h"

namespace {

constexpr int64_t HOUR = 3600;
constexpr int64_t FIVE = 300;
constexpr int32_t FIVES = 12;         // 5-minute periods in an hour
constexpr int64_t LEASTGAP = 1800;    // seconds: the default gap is never shorter
constexpr double RESETFRACTION = 0.1; // a sum falling to this part or less started again
constexpr int64_t DAYSECONDS = 86400;

// What the rows give one hour: its twelve 5-minute parts, and the hourly rows' share.
struct hourcells {
    std::array<double, FIVES> fine{};
    // Seconds of each part that rows account for; this tells a part with 0 energy from one nothing
    // is known about.
    std::array<int32_t, FIVES> finecovered{};
    double coarse = 0.0;
    int32_t coarsecovered = 0;
};

struct placing {
    importrun* run = nullptr;
    std::vector<hourcells> hours;
    // Hours since the epoch of hours[0]; a cell's index is its own hour less this one.
    int64_t firsthour = 0;
    haplacement* counts = nullptr;
};

// Rounds down where plain division rounds toward zero, so times before 1970 land in the right
// cell: -1 / 3600 gives 0, this gives -1.
int64_t floordiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Shares energy over [start, end) among cells of the given size, in proportion to time.
void distribute(placing* p, int64_t start, int64_t end, double energy, bool fine) {
    const int64_t size = fine ? FIVE : HOUR;
    const double length = static_cast<double>(end - start);
    for (int64_t cell = floordiv(start, size); cell * size < end; ++cell) {
        const int64_t from = std::max(cell * size, start);
        const int64_t to = std::min((cell + 1) * size, end);
        const int64_t hour = floordiv(cell * size, HOUR);
        hourcells& h = p->hours[static_cast<size_t>(hour - p->firsthour)];
        const double share = energy * static_cast<double>(to - from) / length;
        if (fine) {
            // The part's place in its hour: a cell at 7500 s is the 25th five minutes, less 2 *
            // 12, so part 1.
            const size_t part = static_cast<size_t>(floordiv(cell * size, FIVE) - hour * FIVES);
            h.fine[part] += share;
            h.finecovered[part] += static_cast<int32_t>(to - from);
        } else {
            h.coarse += share;
            h.coarsecovered += static_cast<int32_t>(to - from);
        }
    }
}

// A running sum's steps, or the means times their periods, into the cells.
void pieces(placing* p, const std::vector<harow>& rows, const hadata& data, int64_t period,
            bool fine) {
    importreport& report = p->run->report;
    // By default 7200 s for hourly rows and 1800 s for 5-minute rows; the report keeps the longer
    // of those used.
    const int64_t maxgap =
        p->run->settings.maxgap > 0 ? p->run->settings.maxgap : std::max(LEASTGAP, 2 * period);
    if (!rows.empty()) {
        report.maxgap = std::max(report.maxgap, maxgap);
    }
    if (data.kind == HAKIND_POWER) {
        for (const harow& row : rows) {
            if (row.missing == 0) {
                // A mean of 2 kW over 300 s is 2 * 300 / 3600, about 0.167 kWh.
                distribute(p, row.start, row.start + period,
                           row.value * data.scale * static_cast<double>(period) / HOUR, fine);
            }
        }
        return;
    }
    const harow* previous = nullptr;
    for (const harow& row : rows) {
        // previous stays where it is, so the next usable row's step also spans the missing
        // periods. Of rows with the same start, the first usable one counts.
        if (row.missing != 0 || (previous != nullptr && row.start == previous->start)) {
            continue;
        }
        // The first sum is only a baseline: its own period gets no energy, as the sum before it is
        // unknown.
        if (previous == nullptr) {
            previous = &row;
            continue;
        }
        const double step = (row.value - previous->value) * data.scale;
        if (row.value < previous->value) {
            // From 50 to 4 is a restart, and 4 goes to this row's period alone; from 50 to 30 is a
            // fall, and nothing is placed. Periods skipped before a restart stay uncovered.
            if (row.value >= 0.0 && row.value <= previous->value * RESETFRACTION) {
                ++p->counts->resets;
                distribute(p, row.start, row.start + period, row.value * data.scale, fine);
            } else {
                ++p->counts->falls;
            }
        } else if (row.start - previous->start <= maxgap || step == 0.0) {
            // A row's sum stands at the end of its period, hence the shift by period at both ends.
            // Hourly sums of 10 at 00:00 and 16 at 02:00 put 6 kWh over 01:00 to 03:00.
            distribute(p, previous->start + period, row.start + period, step, fine);
        } else {
            report.gapenergy += step;
            ++report.gaps;
        }
        // Moves on after a fall or a long gap too, so the next step is measured from the new sum.
        previous = &row;
    }
}

} // namespace

int32_t haplace(importrun* run, const std::string& name, const hadata& data, haplacement* out) {
    *out = haplacement{};
    importreport& report = run->report;
    const int64_t rows = static_cast<int64_t>(data.hourly.size() + data.shortterm.size());
    report.read += rows + data.badrows;
    run->datarows += rows + data.badrows;
    run->badrows += data.badrows;
    for (const std::vector<harow>* table : {&data.hourly, &data.shortterm}) {
        for (const harow& row : *table) {
            run->rows += row.missing == 0 ? 1 : 0;
        }
    }
    report.layout = "Home Assistant statistic " + data.chosen.statisticid +
                    (data.schema > 0 ? ", schema " + std::to_string(data.schema) : "");
    report.timeform = "start_ts (UTC)";
    report.label = "start (start_ts)";
    report.kind = data.kind == HAKIND_ENERGY ? "energy, the steps of the running sum"
                                             : "power, the means times their periods";
    report.unit = data.chosen.unit + " (from statistics_meta)";
    report.worstfile = name;
    report.database = 1;
    // Returns before the bounds are worked out: with no rows, first and last would keep their
    // extreme starting values.
    if (rows == 0) {
        return 0;
    }
    int64_t first = INT64_MAX;
    int64_t last = INT64_MIN;
    for (const std::vector<harow>* table : {&data.hourly, &data.shortterm}) {
        if (!table->empty()) {
            first = std::min(first, table->front().start);
            // HOUR is added for both tables; it is more than a 5-minute row needs, but keeps the
            // end of either kind of period inside the array.
            last = std::max(last, table->back().start + HOUR);
        }
    }
    const int64_t maxhours = static_cast<int64_t>(run->settings.maxdays) * 24;
    // Checked before the resize below, so that one far-off start cannot ask for a huge array.
    if (floordiv(last, HOUR) - floordiv(first, HOUR) >= maxhours) {
        run->stopped = 1;
        run->error =
            name + ": the rows span more than " + std::to_string(run->settings.maxdays) + " days";
        return -1;
    }
    placing p;
    p.run = run;
    p.counts = out;
    p.firsthour = floordiv(first, HOUR);
    p.hours.resize(static_cast<size_t>(floordiv(last, HOUR) - p.firsthour + 1));
    pieces(&p, data.hourly, data, HOUR, false);
    pieces(&p, data.shortterm, data, FIVE, true);

    slottable table;
    // Two days more than the run allows, for the extra day reserved at each end: the zone's offset
    // can move an hour into the neighbouring day.
    table.maxdays = run->settings.maxdays + 2;
    if (!reservedays(&table, floordiv(first, DAYSECONDS) - 1, floordiv(last, DAYSECONDS) + 1)) {
        run->stopped = 1;
        run->error =
            name + ": the rows span more than " + std::to_string(run->settings.maxdays) + " days";
        return -1;
    }
    zonecache zone;
    zone.zone = run->settings.zone;
    for (size_t i = 0; i < p.hours.size(); ++i) {
        const hourcells& h = p.hours[i];
        const int64_t start = (p.firsthour + static_cast<int64_t>(i)) * HOUR;
        const int64_t offset = standardoffset(&zone, start);
        const bool fine = std::all_of(h.finecovered.begin(), h.finecovered.end(),
                                      [](int32_t covered) { return covered >= FIVE; });
        // Each hour takes one source, never both, or its energy would count twice. With 11 of 12
        // parts full, a fully covered hourly figure wins and the parts are dropped; without one,
        // the 11 parts are placed and the twelfth stays unknown. Such a partial hour is in neither
        // finehours nor spreadhours.
        if (fine || h.coarsecovered < HOUR) {
            out->finehours += fine ? 1 : 0;
            for (int32_t part = 0; part < FIVES; ++part) {
                if (h.finecovered[static_cast<size_t>(part)] >= FIVE) {
                    const int64_t from = start + part * FIVE + offset;
                    spreadenergy(&table, from, from + FIVE, h.fine[static_cast<size_t>(part)]);
                }
            }
        } else {
            ++out->spreadhours;
            spreadenergy(&table, start + offset, start + HOUR + offset, h.coarse);
        }
    }
    if (!mergetable(&run->total, table)) {
        run->stopped = 1;
        run->error =
            name + ": the rows span more than " + std::to_string(run->settings.maxdays) + " days";
        return -1;
    }
    return 0;
}

// The row counts include rows with a missing value. The sum line is for energy alone, as power
// rows have no restarts or falls.
std::string haplacementtext(const hadata& data, const haplacement& placement) {
    std::string out = "  hub: " + std::to_string(data.hourly.size()) + " hourly and " +
                      std::to_string(data.shortterm.size()) + " 5-minute rows; " +
                      std::to_string(placement.finehours) + " hours from 5-minute rows, " +
                      std::to_string(placement.spreadhours) +
                      " from hourly rows spread evenly over their quarters\n";
    if (data.kind == HAKIND_ENERGY) {
        out += "  sum: " + std::to_string(placement.resets) +
               " started again (the period after read from 0), " + std::to_string(placement.falls) +
               " other falls (those periods left ?)\n";
    }
    return out;
}

int32_t importhadb(importrun* run, const std::string& path, const std::string& statisticid,
                   std::string* choices) {
    hadata data;
    std::string error;
    const int32_t status = hadbread(path, statisticid, &data, &error);
    if (status != HADB_OK) {
        run->stopped = 1;
        run->error = error;
        // An unusable statistic gets the choices too, since another id may work; other failures
        // leave *choices as it was.
        if (status == HADB_NOSTATISTIC || status == HADB_UNKNOWN || status == HADB_UNUSABLE) {
            *choices = hachoices(data);
        }
        return -1;
    }
    haplacement placement;
    if (haplace(run, path, data, &placement) != 0) {
        return -1;
    }
    run->report.notes += haplacementtext(data, placement);
    return 0;
}
