// Reporting bad rows, and the checks on a file's rows once they are read.
#include "tools/import/rowcheck.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

constexpr size_t QUOTELENGTH = 40;
constexpr int64_t DAYSECONDS = 86400;
constexpr size_t MEDIANSAMPLE = 65536; // steps and values looked at for medians
constexpr double COUNTERRATIO = 20.0;  // a counter's readings are this large against its steps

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
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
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

void fatal(importfile* file, const std::string& message) {
    if (file->run->stopped == 0) {
        file->run->stopped = 1;
        file->run->error = file->name + ": " + message;
    }
    file->feed.stop = 1;
}

void badrow(importfile* file, int64_t line, const std::string& problem) {
    importrun* run = file->run;
    if (file->pass == 1) {
        ++file->counts.bad;
        if (static_cast<int32_t>(file->badtexts.size()) < IMPORTREPORTLIMIT) {
            file->badtexts.push_back(file->name + ":" + std::to_string(line) + ": " + problem);
        }
        return;
    }
    ++run->badrows;
    if (run->badrows <= IMPORTREPORTLIMIT && run->settings.report != nullptr) {
        std::fprintf(run->settings.report, "%s%s:%" PRId64 ": %s\n",
                     run->settings.clearline != 0 ? "\r\033[K" : "", file->name.c_str(), line,
                     problem.c_str());
    }
    if (run->settings.strict != 0) {
        fatal(file, "stopped at the bad row on line " + std::to_string(line) + " (--strict)");
    }
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The median step between the rows that are not wide intervals.
int64_t medianstep(const std::vector<importrecord>& rows) {
    std::vector<int64_t> steps;
    const size_t stride = rows.size() / MEDIANSAMPLE + 1;
    for (size_t i = stride; i < rows.size(); i += stride) {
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
        if (row.missing != 0 || row.span != 0) {
            continue;
        }
        if (previous != nullptr) {
            rises += row.value > *previous;
            falls += row.value < *previous;
            if (row.value > *previous && index % stride == 0) {
                steps.push_back(static_cast<int64_t>((row.value - *previous) * 1e6));
            }
        }
        if (index++ % stride == 0) {
            values.push_back(static_cast<int64_t>(std::fabs(row.value) * 1e6));
        }
        previous = &row.value;
    }
    if (values.size() < 4 || rises == 0 || falls * 50 > rises + falls) {
        return false;
    }
    const int64_t step = median(&steps);
    return static_cast<double>(median(&values)) > COUNTERRATIO * static_cast<double>(step);
}

// Orders the rows by instant, refuses interleaved series, drops exact repeats and makes
// different values for one instant bad rows.
void orderrows(importfile* file) {
    std::vector<importrecord>& rows = file->rows;
    const auto before = [](const importrecord& a, const importrecord& b) {
        return a.time != b.time       ? a.time < b.time
               : a.series != b.series ? a.series < b.series
                                      : a.line < b.line;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), before)) {
        std::sort(rows.begin(), rows.end(), before);
    }
    size_t kept = 0;
    for (size_t i = 0; i < rows.size();) {
        size_t end = i + 1;
        bool differ = false;
        while (end < rows.size() && rows[end].time == rows[i].time) {
            if (rows[end].series != rows[i].series && file->seriesindex >= 0) {
                const std::vector<std::string>& seen =
                    file->distinct[static_cast<size_t>(file->seriesindex)];
                std::string list;
                for (const std::string& value : seen) {
                    list += (list.empty() ? "" : ", ") + quoted(value);
                }
                fatal(file, "the rows hold several series, told apart by column " +
                                std::to_string(file->seriesindex + 1) + ": " + list +
                                "; choose one with --where " +
                                std::to_string(file->seriesindex + 1) + "=VALUE");
                return;
            }
            differ = differ || rows[end].value != rows[i].value ||
                     rows[end].missing != rows[i].missing || rows[end].span != rows[i].span;
            ++end;
        }
        if (differ) {
            for (size_t j = i; j < end; ++j) {
                badrow(file, rows[j].line, "another row gives the same time a different value");
            }
        } else {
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
    const int64_t middle = rows[rows.size() / 2].time;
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
