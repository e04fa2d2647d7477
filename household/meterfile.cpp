/*
 * Turns the text of a meter file into rows sorted by date, then lays such rows out as a table
 * indexed by the days of the loaded log. Parsing cuts the text into lines, checks each and appends
 * it to a growing array; the array is then sorted, and the search for doubled dates compares
 * neighbours, so it relies on that sort. A failure while parsing frees the rows and leaves a line
 * number and a message in the fileproblem. The table lives in two globals and is made from the day
 * labels as they stand at that moment, so it must be built again once they change.
 */
#include "household/meterfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "household/daytable.h"
#include "household/trimmed.h"
#include "household/wholefile.h"

double* meterreadings = nullptr;
int32_t meterentries = 0;

namespace {

constexpr size_t meterfilelimit = 64 << 20;
constexpr int32_t quotedlength = 40; // how much of a bad field a message repeats
constexpr double noreading = std::numeric_limits<double>::quiet_NaN();

struct labeldate {
    int32_t date;
    int32_t entry; // index in meterreadings
};

// Returns -1 so that a caller can report and leave in one statement. The attribute has the
// compiler check the arguments against the format, and vsnprintf cuts a message too long for the
// buffer.
__attribute__((format(printf, 3, 4))) int32_t fail(fileproblem* problem, int32_t line,
                                                   const char* format, ...) {
    problem->line = line;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(problem->what.data(), problem->what.size(), format, arguments);
    va_end(arguments);
    return -1;
}

// An int because printf's "%.*s" takes its precision as one. The precision is required, as a field
// is a slice of the text with no zero after it.
int shown(std::string_view field) {
    return field.size() > quotedlength ? quotedlength : static_cast<int>(field.size());
}

// Without surrounding blanks, and without one pair of surrounding double quotes.
std::string_view fieldtext(std::string_view field) {
    field = trimmed(field);
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // Blanks inside the quotes stay, so a reading written as " 5" in quotes is refused later.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    return field;
}

bool parsereading(std::string_view field, double* reading) {
    if (field == "?") {
        *reading = noreading;
        return true;
    }
    // from_chars skips no blanks and takes no leading plus, and the end test refuses "12kWh". It
    // does accept "inf" and "nan", hence isfinite: NaN must come from "?" alone.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *reading);
    return !field.empty() && error == std::errc{} && end == field.data() + field.size() &&
           std::isfinite(*reading);
}

bool addrow(meterrows* rows, int32_t* capacity, const meterrow& row) {
    if (rows->count == *capacity) {
        // Capacity goes 256, 512, 1024 and so on, which keeps the number of copies small. When
        // realloc fails the old block is still owned by rows, and parsemeterrows frees it.
        const int32_t grown = *capacity == 0 ? 256 : *capacity * 2;
        void* bigger = std::realloc(rows->rows, static_cast<size_t>(grown) * sizeof(meterrow));
        if (bigger == nullptr) {
            return false;
        }
        rows->rows = static_cast<meterrow*>(bigger);
        *capacity = grown;
    }
    rows->rows[rows->count] = row;
    ++rows->count;
    return true;
}

// One line without its end: 0 with the row added (or nothing for a blank line or the header),
// -1 with the problem.
int32_t parseline(std::string_view text, int32_t line, bool first, meterrows* rows,
                  int32_t* capacity, fileproblem* problem) {
    // A line holding just a pair of quotes counts as blank too.
    if (fieldtext(text).empty()) {
        return 0;
    }
    // Without a comma, find gives npos and substr(0, npos) is the whole line. The date is
    // therefore judged before the missing comma, which lets a header of one word pass.
    const size_t comma = text.find(',');
    const std::string_view datefield = fieldtext(text.substr(0, comma));
    meterrow row{0, line, 0};
    if (parsedate(datefield.data(), datefield.size(), &row.date) == 0) {
        if (first) {
            return 0;
        }
        return fail(problem, line, "\"%.*s\" is not a date YYYY-MM-DD", shown(datefield),
                    datefield.data());
    }
    if (comma == std::string_view::npos) {
        return fail(problem, line, "expected date,reading");
    }
    const std::string_view rest = text.substr(comma + 1);
    if (rest.find(',') != std::string_view::npos) {
        return fail(problem, line, "more fields than date,reading");
    }
    const std::string_view readingfield = fieldtext(rest);
    if (!parsereading(readingfield, &row.reading)) {
        return fail(problem, line, "\"%.*s\" is not a meter reading in kWh", shown(readingfield),
                    readingfield.data());
    }
    if (!addrow(rows, capacity, row)) {
        return fail(problem, line, "out of memory");
    }
    return 0;
}

// The line number breaks ties because std::sort does not keep the order of equal elements; rows of
// one date end up side by side in file order.
bool earlier(const meterrow& a, const meterrow& b) {
    return a.date != b.date ? a.date < b.date : a.line < b.line;
}

// After sorting: the first line (in the file) that repeats an earlier row's date.
int32_t finddoubled(const meterrows* rows, fileproblem* problem) {
    int32_t doubled = -1;
    for (int32_t i = 1; i < rows->count; ++i) {
        const meterrow& row = rows->rows[i];
        if (row.date == rows->rows[i - 1].date &&
            (doubled < 0 || row.line < rows->rows[doubled].line)) {
            doubled = i;
        }
    }
    if (doubled < 0) {
        return 0;
    }
    // The earliest repeat is the second row of its date, so the row just before it is that date's
    // first.
    const meterrow& row = rows->rows[doubled];
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{row.date}}};
    return fail(problem, row.line, "the date %04d-%02u-%02u is given again (first on line %d)",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), rows->rows[doubled - 1].line);
}

} // namespace

int32_t parsedate(const char* text, size_t length, int32_t* date) {
    constexpr std::array<size_t, 8> digits = {0, 1, 2, 3, 5, 6, 8, 9};
    // The length is tested first, which makes the fixed positions below valid to read.
    if (length != 10 || text[4] != '-' || text[7] != '-') {
        return 0;
    }
    for (size_t at : digits) {
        if (text[at] < '0' || text[at] > '9') {
            return 0;
        }
    }
    const auto number = [text](size_t at, size_t count) {
        int32_t value = 0;
        for (size_t i = at; i < at + count; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const std::chrono::year_month_day day{
        std::chrono::year{number(0, 4)},
        std::chrono::month{static_cast<unsigned>(number(5, 2))},
        std::chrono::day{static_cast<unsigned>(number(8, 2))},
    };
    // The constructors accept a month 13 or a 30 February; ok() is what refuses them, leap years
    // included.
    if (!day.ok()) {
        return 0;
    }
    *date = static_cast<int32_t>(std::chrono::sys_days{day}.time_since_epoch().count());
    return 1;
}

int32_t parsemeterrows(const char* text, size_t size, meterrows* rows, fileproblem* problem) {
    *rows = meterrows{};
    int32_t capacity = 0;
    int32_t line = 0;
    bool first = true;
    size_t at = 0;
    while (at < size) {
        const void* newline = std::memchr(text + at, '\n', size - at);
        const size_t end = newline == nullptr
                               ? size
                               : static_cast<size_t>(static_cast<const char*>(newline) - text);
        std::string_view content(text + at, end - at);
        if (!content.empty() && content.back() == '\r') {
            content.remove_suffix(1);
        }
        // Steps over the newline, or past size after an unended last line. Text that ends in a
        // newline yields no extra empty line.
        at = end + 1;
        if (line == INT32_MAX) {
            freemeterrows(rows);
            return fail(problem, line, "too many lines");
        }
        ++line;
        if (parseline(content, line, first, rows, &capacity, problem) != 0) {
            freemeterrows(rows);
            return -1;
        }
        // Blank lines leave first set, so a header may also stand below them.
        first = first && fieldtext(content).empty();
    }
    // With no rows both pointers are null and the range is empty, which sort accepts.
    std::sort(rows->rows, rows->rows + rows->count, earlier);
    if (finddoubled(rows, problem) != 0) {
        freemeterrows(rows);
        return -1;
    }
    return 0;
}

int32_t readmeterrows(const char* path, meterrows* rows, fileproblem* problem) {
    *rows = meterrows{};
    char* text = nullptr;
    size_t size = 0;
    if (readwholefile(path, meterfilelimit, &text, &size, problem) != 0) {
        return -1;
    }
    const int32_t result = parsemeterrows(text, size, rows, problem);
    // The rows hold numbers and no pointers into the text, so it can go at once.
    std::free(text);
    return result;
}

void freemeterrows(meterrows* rows) {
    std::free(rows->rows);
    *rows = meterrows{};
}

int32_t buildmetertable(const meterrows* rows) {
    // Dropped before the allocations, so that a failure leaves no table instead of an outdated
    // one.
    freemetertable();
    // Also enough for dates: one entry at most per day, plus the extra one for day 0.
    const size_t entries = static_cast<size_t>(daycount) + 1;
    labeldate* dates = static_cast<labeldate*>(std::malloc(entries * sizeof(labeldate)));
    double* table = static_cast<double*>(std::malloc(entries * sizeof(double)));
    if (dates == nullptr || table == nullptr) {
        std::free(dates);
        std::free(table);
        return -1;
    }
    size_t datecount = 0;
    for (int32_t day = 0; day < daycount; ++day) {
        int32_t date = 0;
        // strnlen stops at labelsize should a label have no terminating zero.
        if (parsedate(daylabels[day], strnlen(daylabels[day], labelsize), &date) != 0) {
            dates[datecount++] = {date, day + 1};
            // If day 0 is labelled 2024-03-01, that date maps to entry 1 and 2024-02-29 to entry
            // 0.
            if (day == 0) {
                dates[datecount++] = {date - 1, 0};
            }
        }
    }
    std::sort(dates, dates + datecount,
              [](const labeldate& a, const labeldate& b) { return a.date < b.date; });
    std::fill(table, table + entries, noreading);
    for (int32_t i = 0; i < rows->count; ++i) {
        const meterrow& row = rows->rows[i];
        labeldate* match = std::lower_bound(
            dates, dates + datecount, row.date,
            [](const labeldate& entry, int32_t date) { return entry.date < date; });
        // Several days can carry the same date, and each of them gets the reading.
        for (; match != dates + datecount && match->date == row.date; ++match) {
            table[match->entry] = row.reading;
        }
    }
    std::free(dates);
    meterreadings = table;
    meterentries = static_cast<int32_t>(entries);
    return 0;
}

void freemetertable() {
    std::free(meterreadings);
    meterreadings = nullptr;
    meterentries = 0;
}

// Needs the rows sorted by date, since it compares neighbours. Readings 100, 112.5 and 111 on
// three successive days give 12.5; a fall or a rise across a gap is passed over.
double largestdailydifference(const meterrows* rows) {
    double largest = 0;
    for (int32_t i = 1; i < rows->count; ++i) {
        const meterrow& before = rows->rows[i - 1];
        const meterrow& row = rows->rows[i];
        // NaN (a reading known to be missing) fails the comparison and counts for nothing.
        if (row.date == before.date + 1 && row.reading - before.reading > largest) {
            largest = row.reading - before.reading;
        }
    }
    return largest;
}
