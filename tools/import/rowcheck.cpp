// Reporting bad rows, and the checks on a file's rows once they are read.
#include "tools/import/rowcheck.h"

#include <date/tz.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

// Counted in bytes of the text. A multi-byte character that begins before the limit is copied
// whole, so up to three bytes more may come out.
constexpr size_t QUOTELENGTH = 40;
constexpr int64_t DAYSECONDS = 86400;
constexpr size_t MEDIANSAMPLE = 65536; // steps and values looked at for medians
constexpr double COUNTERRATIO = 20.0;  // a counter's readings are this large against its steps
constexpr double RESETFRACTION = 0.1;  // a daily counter falls below this part of its reading
constexpr int64_t LEASTCONSTANT = 12;  // rows of one value that make a column constant

// For an even count this is the lower of the two middle values: 2, 4, 6, 8 gives 4. The vector is
// reordered on the way, and an empty one gives 0.
int64_t median(std::vector<int64_t>* values) {
    if (values->empty()) {
        return 0;
    }
    auto middle = values->begin() + static_cast<std::ptrdiff_t>((values->size() - 1) / 2);
    std::nth_element(values->begin(), middle, values->end());
    return *middle;
}

} // namespace

std::string quoted(const std::string& text) {
    // UTF-8 as it stands (the fields are UTF-8, Latin-1 files converted); control bytes and
    // broken sequences as '?'.
    std::string out = "'";
    size_t i = 0;
    while (i < text.size() && i < QUOTELENGTH) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence. Continuation bytes and the lead bytes
        // 0xC0 and 0xC1, which begin no valid sequence, give 0 and end up as '?'.
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // The length is checked against the end of the text first. A sequence that fails either
        // test is passed over one byte at a time, so a character cut after two bytes shows as two
        // '?'.
        if (length > 1 && i + length <= text.size() &&
            validutf8(std::string_view(text).substr(i, length))) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        out += length == 1 && c >= 32 && c < 127 ? static_cast<char>(c) : '?';
        ++i;
    }
    out += i < text.size() ? "...'" : "'";
    return out;
}

// The first error of the run is kept, and later calls just stop their own file's feed. Nothing is
// thrown, so the caller has to return by itself.
void fatal(importfile* file, const std::string& message) {
    if (file->run->stopped == 0) {
        file->run->stopped = 1;
        file->run->error = file->name + ": " + message;
    }
    file->feed.stop = 1;
}

// In the first pass the problem is counted and kept with the file, and nothing is printed. In a
// later pass it goes to the run's count and report.
void badrow(importfile* file, int64_t line, const std::string& problem) {
    importrun* run = file->run;
    if (file->pass == 1) {
        ++file->counts.bad;
        if (static_cast<int32_t>(file->badtexts.size()) < IMPORTREPORTLIMIT) {
            file->badtexts.push_back(file->name + ":" + std::to_string(line) + ": " + problem);
        }
        return;
    }
    // The count goes on past the report limit, because checkrun compares it with the number of
    // data rows. The limit is shared by the run's files.
    ++run->badrows;
    if (run->badrows <= IMPORTREPORTLIMIT && run->settings.report != nullptr) {
        std::fprintf(run->settings.report, "%s%s:%" PRId64 ": %s\n",
                     run->settings.clearline != 0 ? "\r\033[K" : "", file->name.c_str(), line,
                     problem.c_str());
    }
    // Reached in a later pass alone, so --strict does not stop the run over a bad row of the first
    // pass.
    if (run->settings.strict != 0) {
        fatal(file, "stopped at the bad row on line " + std::to_string(line) + " (--strict)");
    }
}

// Changes ASCII letters alone and does not depend on the locale; bytes of UTF-8 sequences pass
// unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The median step between the rows that are not wide intervals.
int64_t medianstep(const std::vector<importrecord>& rows) {
    std::vector<int64_t> steps;
    // Long files are sampled: 200000 rows give a stride of 4, so about 50000 steps are looked at.
    // Each step is still taken between neighbouring rows, not between samples.
    const size_t stride = rows.size() / MEDIANSAMPLE + 1;
    for (size_t i = stride; i < rows.size(); i += stride) {
        // Rows at the same instant give no step. When no pair qualifies, the median of the empty
        // list makes the result 0.
        if (rows[i].span == 0 && rows[i - 1].span == 0 && rows[i].time > rows[i - 1].time) {
            steps.push_back(rows[i].time - rows[i - 1].time);
        }
    }
    return median(&steps);
}

// Whether values read as interval energy rise like a counter's: they rarely fall, and are
// large against their steps.
bool countlike(const std::vector<importrecord>& rows) {
    int64_t rises = 0;
    int64_t falls = 0;
    std::vector<int64_t> values;
    std::vector<int64_t> steps;
    const double* previous = nullptr;
    const size_t stride = rows.size() / MEDIANSAMPLE + 1;
    size_t index = 0;
    for (const importrecord& row : rows) {
        // A missing value leaves previous as it was, so the next step runs across the gap.
        if (row.missing != 0 || row.span != 0) {
            continue;
        }
        if (previous != nullptr) {
            rises += row.value > *previous;
            falls += row.value < *previous;
            if (row.value > *previous && index % stride == 0) {
                // Scaled to millionths so that the integer median keeps fractional steps. The
                // values below get the same factor, which cancels in the final comparison.
                steps.push_back(static_cast<int64_t>((row.value - *previous) * 1e6));
            }
        }
        if (index++ % stride == 0) {
            values.push_back(static_cast<int64_t>(std::fabs(row.value) * 1e6));
        }
        previous = &row.value;
    }
    // Falls may be at most 2% of the changes: one fall among 49 rises passes, one among 48 does
    // not.
    if (values.size() < 4 || rises == 0 || falls * 50 > rises + falls) {
        return false;
    }
    const int64_t step = median(&steps);
    // Readings near 5000 that rise by 2 pass, as 5000 is above 20 * 2. Interval values near 5 with
    // steps of 1 do not.
    return static_cast<double>(median(&values)) > COUNTERRATIO * static_cast<double>(step);
}

// Two end-labelled rows at the end of the hour the autumn change repeats (03:00 twice where
// 02:00 to 03:00 comes twice): the first in the file ends the first pass, at the change.
bool autumnend(importfile* file, importrecord* a, importrecord* b) {
    const date::time_zone* zone = file->inzone.zone;
    if (zone == nullptr || file->labelstart != 0 || a->series != b->series || a->span != 0 ||
        b->span != 0) {
        return false;
    }
    // The period that holds the instant begins at the latest clock change, and the offset one
    // second earlier tells how far the clock went back there.
    const date::sys_info now = zone->get_info(date::sys_seconds{std::chrono::seconds{a->time}});
    const int64_t change = now.begin.time_since_epoch().count();
    const date::sys_info before =
        zone->get_info(date::sys_seconds{std::chrono::seconds{change - 1}});
    const int64_t back = (before.offset - now.offset).count();
    // Applies when the clock went back and the rows lie exactly that far after the change. In
    // Berlin the change is at 01:00 UTC and both rows read 03:00 as 02:00 UTC; the first moves to
    // 01:00 UTC, which is 03:00 in summer time.
    if (back <= 0 || a->time - change != back) {
        return false;
    }
    importrecord* first = a->line < b->line ? a : b;
    first->time = change;
    ++file->run->report.autumnmoved;
    return true;
}

// Orders the rows by instant, refuses interleaved series, drops exact repeats and makes
// different values for one instant bad rows.
void orderrows(importfile* file) {
    std::vector<importrecord>& rows = file->rows;
    // Sorting by line last keeps file order within one instant and series, so the repeat that
    // stays is the one that came first.
    const auto before = [](const importrecord& a, const importrecord& b) {
        return a.time != b.time       ? a.time < b.time
               : a.series != b.series ? a.series < b.series
                                      : a.line < b.line;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), before)) {
        std::sort(rows.begin(), rows.end(), before);
    }
    if (file->inzone.zone != nullptr && file->labelstart == 0) {
        bool moved = false;
        for (size_t i = 1; i < rows.size(); ++i) {
            const int64_t time = rows[i].time;
            // Exactly two rows must share the instant. With three or more it is not clear which
            // belongs to the first pass, so they go on to the comparison of repeats below.
            if (time == rows[i - 1].time && (i + 1 == rows.size() || rows[i + 1].time != time) &&
                (i < 2 || rows[i - 2].time != time)) {
                // The call stands before the || so that it still runs once moved is true.
                moved = autumnend(file, &rows[i - 1], &rows[i]) || moved;
            }
        }
        // A moved row now belongs before the rows of the repeated hour, and the grouping below
        // needs equal instants side by side.
        if (moved) {
            std::sort(rows.begin(), rows.end(), before);
        }
    }
    // Rows are compacted in place: kept never passes i, so no unread row is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < rows.size();) {
        size_t end = i + 1;
        bool differ = false;
        while (end < rows.size() && rows[end].time == rows[i].time) {
            // Without a series column, rows at one instant are judged by their contents alone.
            if (rows[end].series != rows[i].series && file->seriesindex >= 0) {
                const std::vector<std::string>& seen =
                    file->distinct[static_cast<size_t>(file->seriesindex)];
                std::string list;
                for (const std::string& value : seen) {
                    list += (list.empty() ? "" : ", ") + quoted(value);
                }
                // Each series becomes a candidate fix, since the rows do not show which one is
                // wanted. Columns count from 1 in the options and from 0 here.
                for (const std::string& value : seen) {
                    file->run->fixes.push_back(
                        onefix("--where", std::to_string(file->seriesindex + 1) + "=" + value));
                }
                fatal(file, "the rows hold several series, told apart by column " +
                                std::to_string(file->seriesindex + 1) + ": " + list +
                                "; choose one with --where " +
                                std::to_string(file->seriesindex + 1) + "=VALUE");
                return;
            }
            // Each row is compared with the first of its group. A missing value beside a known one
            // counts as a difference too.
            differ = differ || rows[end].value != rows[i].value ||
                     rows[end].missing != rows[i].missing || rows[end].span != rows[i].span;
            ++end;
        }
        // When a group disagrees, none of its rows is kept, as nothing tells which value is right.
        if (differ) {
            for (size_t j = i; j < end; ++j) {
                badrow(file, rows[j].line, "another row gives the same time a different value");
            }
        } else {
            // Three equal rows add 2 to the repeats, take 2 from the data rows and leave one.
            file->run->report.repeated += static_cast<int64_t>(end - i - 1);
            file->counts.datarows -= static_cast<int64_t>(end - i - 1);
            rows[kept++] = rows[i];
        }
        i = end;
    }
    rows.resize(kept);
}

// Rows farther from the file's middle instant than half the days a log may span are bad: one
// wrong year must not stop the rest.
void dropfarrows(importfile* file, int64_t maxgap) {
    std::vector<importrecord>& rows = file->rows;
    if (rows.empty()) {
        return;
    }
    // The rows must already be in order of time. The middle row is used because a few wrong years
    // hardly shift it, as they would a mean.
    const int64_t middle = rows[rows.size() / 2].time;
    // Taken off so that the rows that stay span less than the day limit. A maxgap of 3600 counts
    // as 7200 and gives 3 days and 4 hours; with maxdays at 1000, reach is then about 498 days to
    // either side.
    const int64_t margin = 2 * std::max<int64_t>(maxgap, 7200) + 3 * DAYSECONDS;
    const int64_t reach = (file->run->settings.maxdays * DAYSECONDS - margin) / 2;
    size_t kept = 0;
    for (const importrecord& row : rows) {
        if (row.time < middle - reach || row.time > middle + reach) {
            badrow(file, row.line,
                   "the time is more than " + std::to_string(reach / DAYSECONDS) +
                       " days from the middle of the file's rows");
        } else {
            rows[kept++] = row;
        }
    }
    rows.resize(kept);
}

// The values rise through each day and every fall lands close to 0, no more often than once
// a day: a counter of the day's energy.
bool dailyreset(const std::vector<importrecord>& rows) {
    int64_t rises = 0;
    int64_t resets = 0;
    const importrecord* previous = nullptr;
    const importrecord* first = nullptr;
    for (const importrecord& row : rows) {
        if (row.missing != 0 || row.span != 0) {
            continue;
        }
        if (previous != nullptr) {
            if (row.value > previous->value) {
                ++rises;
            } else if (row.value < previous->value) {
                // After 20.0 a fall to 1.5 is a reset, while a fall to 3.0 or below zero rules out
                // a daily counter at once.
                if (row.value > previous->value * RESETFRACTION || row.value < 0.0) {
                    return false;
                }
                ++resets;
            }
        } else {
            first = &row;
        }
        previous = &row;
    }
    // A series that never falls has no reset to judge by, so it does not count as daily.
    if (first == nullptr || resets == 0) {
        return false;
    }
    // Rows from 00:00 on the first day to 23:45 on the third make 3 days, which allow 4 resets and
    // then ask for at least 16 rises.
    const int64_t days = (previous->time - first->time) / DAYSECONDS + 1;
    return resets <= days + 1 && rises >= 4 * resets;
}

bool constantcheck(importfile* file) {
    const importrecord* one = nullptr;
    int64_t count = 0;
    for (const importrecord& row : file->rows) {
        if (row.missing != 0) {
            continue;
        }
        // One differing value settles it, so most files leave the loop early.
        if (one != nullptr && row.value != one->value) {
            return true;
        }
        one = &row;
        ++count;
    }
    // Too few rows prove nothing. This also covers a file with no known value, so one is set from
    // here on.
    if (count < LEASTCONSTANT) {
        return true;
    }
    const importsettings& settings = file->run->settings;
    std::string columns;
    for (const int32_t c : file->numeric) {
        const size_t at = static_cast<size_t>(c);
        columns += (columns.empty() ? "" : ", ") + std::to_string(c + 1) +
                   (at < file->headers.size() ? " " + quoted(file->headers[at]) : "");
        bool read = false;
        for (int32_t v = 0; v < settings.values; ++v) {
            read = read || file->valueindex[static_cast<size_t>(v)] == c;
        }
        const auto offered = std::find(file->run->report.othernumeric.begin(),
                                       file->run->report.othernumeric.end(), c);
        // The message names each numeric column, but a fix is offered just for those not already
        // read as values and listed in othernumeric.
        if (!read && offered != file->run->report.othernumeric.end()) {
            file->run->fixes.push_back(onefix("--value", std::to_string(c + 1)));
        }
    }
    std::array<char, 64> value{};
    // Shown without the file's scale: a stored 5000 with a scale of 1000 prints as 5.
    std::snprintf(value.data(), value.size(), "%.10g", one->value / file->scale);
    fatal(file,
          "the value column holds " + std::string(value.data()) +
              " on every row: an identifier or a status, not readings; " +
              (columns.empty() ? std::string("no column holds other numbers (another "
                                             "series, with --where, may)")
                               : "the numeric columns are " + columns + "; --value chooses one"));
    return false;
}

// The file needs a zone, and the time must be one the zone skips: for a time that occurs once, the
// library leaves second unfilled. In Berlin both 02:00 and 02:30 on the spring day give 01:00 UTC.
int64_t springinstant(importfile* file, const stamp& written) {
    const date::local_info info =
        file->inzone.zone->get_info(date::local_seconds{std::chrono::seconds{written.local}});
    ++file->counts.springmoved;
    return info.second.begin.time_since_epoch().count();
}
