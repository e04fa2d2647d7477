#include "tools/import/importfile.h"

#include <date/tz.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <new>

#include "household/trimmed.h"
#include "tools/import/integrate.h"
#include "tools/import/numbers.h"
#include "tools/import/readrows.h"
#include "tools/import/rowcheck.h"
#include "tools/import/tryfix.h"

namespace {

constexpr int64_t DAYSECONDS = 86400;
constexpr int64_t LEASTGAP = 1800;     // seconds: the default gap is never shorter
constexpr int64_t MOSTGAP = 7 * 86400; // nor longer
constexpr int32_t SERIESCOLUMNS = 16;

bool samename(const std::string& header, const std::string& name) {
    const std::string_view text = trimmed(header);
    if (text.size() != name.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (lower(text[i]) != lower(name[i])) {
            return false;
        }
    }
    return true;
}

// '*' matches any run of characters; letters match in either case.
bool globname(std::string_view text, std::string_view pattern) {
    size_t t = 0;
    size_t p = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && lower(pattern[p]) == lower(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// A header's name as it is typed: no-break spaces as spaces, a run of spaces as one, none at
// either end.
std::string typedname(std::string_view header) {
    std::string name;
    for (size_t i = 0; i < header.size(); ++i) {
        const bool nbsp = header[i] == '\xC2' && i + 1 < header.size() && header[i + 1] == '\xA0';
        const bool blank = nbsp || header[i] == ' ' || header[i] == '\t';
        i += nbsp ? 1 : 0;
        if (!blank) {
            name += header[i];
        } else if (!name.empty() && name.back() != ' ') {
            name += ' ';
        }
    }
    if (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

// A header's name against a column option: the same name in any case, or a '*' pattern; spaces
// as typedname has them.
bool namematches(const std::string& header, const std::string& name) {
    const std::string typed = typedname(header);
    return name.find('*') != std::string::npos ? globname(typed, typedname(name))
                                               : samename(typed, typedname(name));
}

// A 1-based column number, or -1 when the text names a column.
int32_t columnnumber(const std::string& text) {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int32_t number = std::atoi(text.c_str());
    return number >= 1 && number <= IMPORTMAXFIELDS ? number - 1 : -1;
}

// The unit a header names (kWh, Wh, kW, W, as a word or in brackets), or empty.
std::string headerunit(std::string_view header) {
    const char* const units[] = {"kwh", "wh", "kw", "w"};
    const char* const names[] = {"kWh", "Wh", "kW", "W"};
    for (size_t u = 0; u < 4; ++u) {
        const std::string_view unit = units[u];
        for (size_t at = 0; at + unit.size() <= header.size(); ++at) {
            bool same = true;
            for (size_t i = 0; i < unit.size() && same; ++i) {
                same = lower(header[at + i]) == unit[i];
            }
            const auto letter = [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            };
            if (same && (at == 0 || !letter(header[at - 1])) &&
                (at + unit.size() == header.size() || !letter(header[at + unit.size()]))) {
                return names[u];
            }
        }
    }
    return "";
}

bool powerunit(const std::string& unit) {
    return unit == "W" || unit == "kW";
}

// The lower-case words of a header name: runs of letters and digits (bytes above ASCII count
// as letters, so "début" is one word).
std::vector<std::string> headerwords(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            u >= 0x80) {
            word += lower(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

bool hasword(const std::vector<std::string>& words, std::initializer_list<const char*> list) {
    for (const std::string& word : words) {
        for (const char* one : list) {
            if (word == one) {
                return true;
            }
        }
    }
    return false;
}

// Words that call a column power when no energy unit stands beside them.
bool namespower(std::string_view name) {
    return hasword(headerwords(name), {"power", "leistung", "puissance", "potenza", "vermogen",
                                       "effekt", "watt", "watts", "wattage"}) &&
           headerunit(name).empty();
}

// Words that make a series energy taken from the grid or used in the house: not production,
// whatever the time of day it centres on.
bool namesconsumption(std::string_view name) {
    return hasword(headerwords(name),
                   {"import", "imported", "delivered", "consumption", "consumed", "offtake",
                    "afname", "bezug", "netzbezug", "verbrauch", "stromverbrauch",
                    "gesamtverbrauch", "forbrug", "kulutus", "consumo", "prelievo", "odber"});
}

// Words that make power values an interval's mean rather than samples.
bool namesaverage(std::string_view name) {
    return hasword(headerwords(name), {"interval", "average", "avg", "mean"});
}

// Whether a column may hold electric energy or power: no header, or one with such a unit or
// word. Only such a column is offered as another value column (not gas, not a temperature).
bool nameselectric(const importfile* file, int32_t index) {
    const size_t at = static_cast<size_t>(index);
    if (at >= file->headers.size()) {
        return true;
    }
    const std::string& name = file->headers[at];
    return !headerunit(name).empty() ||
           hasword(headerwords(name),
                   {"energy",    "energie",     "energia",       "power", "potenza",  "leistung",
                    "puissance", "electricity", "elektriciteit", "strom", "returned", "export",
                    "exported",  "production",  "produced",      "yield", "ertrag",   "generation",
                    "pv",        "solar"});
}

std::string columnname(const importfile* file, int32_t index) {
    const size_t at = static_cast<size_t>(index);
    std::string name = std::to_string(index + 1);
    if (at < file->headers.size() && !trimmed(file->headers[at]).empty()) {
        name += " " + quoted(std::string(trimmed(file->headers[at])));
    }
    return name;
}

// The columns most sampled data rows hold a number in, the time and date columns aside.
void notenumeric(importfile* file, int32_t first) {
    const int32_t samples = static_cast<int32_t>(file->sample.size());
    std::array<int32_t, IMPORTMAXFIELDS> numbers{};
    size_t widest = 0;
    for (int32_t i = first; i < samples; ++i) {
        const std::vector<std::string>& row = file->sample[static_cast<size_t>(i)];
        widest = std::max(widest, std::min(row.size(), numbers.size()));
        for (size_t c = 0; c < row.size() && c < numbers.size(); ++c) {
            double value = 0.0;
            numbers[c] += parsevalue(row[c], file->run->settings.decimalcomma,
                                     file->feed.delimiter == ',', &value) == VALUE_OK;
        }
    }
    file->numeric.clear();
    for (size_t c = 0; c < widest; ++c) {
        const int32_t index = static_cast<int32_t>(c);
        if (index != file->timeindex && index != file->dateindex &&
            numbers[c] * 2 > samples - first) {
            file->numeric.push_back(index);
        }
    }
}

// What the header line says of the labels and the zone, and the value columns read.
void readheader(importfile* file) {
    const importsettings& settings = file->run->settings;
    importreport& report = file->run->report;
    const size_t t = static_cast<size_t>(file->timeindex);
    const std::string timename =
        t < file->headers.size() ? std::string(trimmed(file->headers[t])) : "";
    const std::vector<std::string> words = headerwords(timename);
    const bool start =
        hasword(words, {"start", "from", "begin", "fra", "von", "van", "od", "début", "debut"});
    const bool end = hasword(words, {"end", "to", "until", "til", "tot", "bis", "do", "fin"});
    file->labelstart = settings.labelstart;
    if (settings.labelgiven != 0) {
        report.label = settings.labelstart != 0 ? "start (--label)" : "end (--label)";
    } else if (start != end) {
        file->labelstart = start ? 1 : 0;
        report.label = std::string(start ? "start" : "end") + " (from the header " +
                       quoted(timename) + "; --label sets it)";
    } else {
        report.label = "end (nothing in the file says; --label sets it)";
    }
    const std::string zonename = settings.inputzone != nullptr ? settings.inputzone->name() : "UTC";
    report.labelstart = file->labelstart;
    report.inpututc = settings.inputzone == nullptr ? 1 : 0;
    if (settings.inputzonegiven == 0 && hasword(words, {"utc", "gmt"})) {
        file->inzone.zone = nullptr;
        report.inpututc = 1;
        report.inputzone = "UTC (from the header " + quoted(timename) + "; --input-tz sets it)";
    } else {
        report.inputzone =
            zonename +
            (settings.inputzonegiven != 0 ? " (--input-tz)" : " (--tz; --input-tz sets it)");
    }
    report.values.clear();
    report.othernumeric.clear();
    report.othernames.clear();
    for (const int32_t c : file->numeric) {
        bool read = false;
        for (int32_t v = 0; v < settings.values; ++v) {
            read = read || file->valueindex[static_cast<size_t>(v)] == c;
        }
        if (!read && file->wide == 0 && nameselectric(file, c)) {
            report.othernumeric.push_back(c);
            report.othernames.push_back(columnname(file, c));
        }
    }
    if (file->wide == 0) {
        for (int32_t v = 0; v < settings.values; ++v) {
            // A column first met in a later block's header is shown by the name given.
            const int32_t index = file->valueindex[static_cast<size_t>(v)];
            report.values +=
                (v > 0 ? " + " : "") +
                (index >= 0 ? columnname(file, index)
                            : "named " + quoted(settings.valuecolumns[static_cast<size_t>(v)]));
        }
    } else {
        report.values = "the " + std::to_string(file->wide) + " after the date in column " +
                        columnname(file, file->timeindex);
    }
}

// A unit given for a column whose header names power must be a power unit: read as energy,
// every total would be wrong.
bool unitfits(importfile* file, const std::string& fromheader) {
    const importsettings& settings = file->run->settings;
    if (file->powernamed == 0 || settings.unit.empty() || powerunit(settings.unit)) {
        return true;
    }
    file->run->fixes.push_back(onefix("--unit", powerunit(fromheader) ? fromheader : "W"));
    fatal(file, "column " + columnname(file, file->valueindex[0]) + " holds power, yet --unit " +
                    settings.unit + " reads it as energy");
    return false;
}

bool anyform(const importfile* file, std::string_view text) {
    stamp time;
    if (!file->run->settings.timeformat.empty()) {
        return parseformattedtime(file->run->settings.timeformat, text, &time) == TIME_OK;
    }
    for (int32_t form = 0; form < TIMEFORMS; ++form) {
        if (parsetimeform(form, text, &time) == TIME_OK) {
            return true;
        }
    }
    return false;
}

bool resolve(const std::string& column, const std::vector<std::string>* header, int32_t* index) {
    *index = columnnumber(column);
    if (*index >= 0) {
        return true;
    }
    if (header == nullptr) {
        return false;
    }
    for (size_t i = 0; i < header->size() && i < IMPORTMAXFIELDS; ++i) {
        if (namematches((*header)[i], column)) {
            *index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

// Resolves every column against a header (nullptr: by numbers only); the first missing name.
// A column of skip is left as it was.
bool resolveall(importfile* file, const std::vector<std::string>* header, std::string* missing,
                const std::string* skip = nullptr) {
    const importsettings& settings = file->run->settings;
    bool ok = true;
    const auto one = [&](const std::string& column, int32_t* index) {
        if (skip != nullptr && &column == skip) {
            return;
        }
        if (ok && !resolve(column, header, index)) {
            ok = false;
            *missing = column;
        }
    };
    one(settings.timecolumn, &file->timeindex);
    file->dateindex = -1;
    if (!settings.datecolumn.empty()) {
        one(settings.datecolumn, &file->dateindex);
    }
    for (int32_t v = 0; v < settings.values; ++v) {
        one(settings.valuecolumns[static_cast<size_t>(v)],
            &file->valueindex[static_cast<size_t>(v)]);
    }
    for (int32_t w = 0; w < settings.wherecount; ++w) {
        one(settings.wheres[static_cast<size_t>(w)].column,
            &file->whereindex[static_cast<size_t>(w)]);
    }
    return ok;
}

// Whether a column is given by name (skip aside).
bool named(const importsettings& settings, const std::string* skip = nullptr) {
    bool any = columnnumber(settings.timecolumn) < 0 ||
               (!settings.datecolumn.empty() && columnnumber(settings.datecolumn) < 0);
    for (int32_t v = 0; v < settings.values; ++v) {
        const std::string& column = settings.valuecolumns[static_cast<size_t>(v)];
        any = any || (&column != skip && columnnumber(column) < 0);
    }
    for (int32_t w = 0; w < settings.wherecount; ++w) {
        any = any || columnnumber(settings.wheres[static_cast<size_t>(w)].column) < 0;
    }
    return any;
}

// Values that follow a day's date in a wide row: a count of numbers (or empty fields) right
// after it, which must be one of a day's counts of intervals.
// Flag columns (N, No, A, E: estimated or not) between the date and the values are passed over;
// *first is the first value's column.
int32_t widecount(const importfile* file, const std::vector<std::string>& row, int32_t* first) {
    constexpr int32_t MAXFLAGS = 2;
    constexpr size_t FLAGLENGTH = 3;
    int32_t count = 0;
    size_t start = static_cast<size_t>(file->timeindex) + 1;
    for (int32_t flags = 0; flags < MAXFLAGS && start < row.size(); ++flags) {
        const std::string_view text = trimmed(row[start]);
        double value = 0.0;
        if (text.empty() || text.size() > FLAGLENGTH ||
            parsevalue(text, 0, 0, &value) != VALUE_UNREADABLE) {
            break;
        }
        ++start;
    }
    *first = static_cast<int32_t>(start);
    for (size_t i = start; i < row.size(); ++i) {
        double value = 0.0;
        const int32_t read = parsevalue(row[i], file->run->settings.decimalcomma,
                                        file->feed.delimiter == ',', &value);
        if (read != VALUE_OK && read != VALUE_MISSING) {
            break;
        }
        ++count;
    }
    return count == 24 || count == 48 || count == 96 || count == 288 ? count : 0;
}

// The first form (in the order of preference) that reads text.
bool anystamp(const importfile* file, std::string_view text, stamp* time, int32_t* form) {
    if (!file->run->settings.timeformat.empty()) {
        *form = -1;
        return parseformattedtime(file->run->settings.timeformat, text, time) == TIME_OK;
    }
    const int32_t order[] = {TIMEFORM_ISO, TIMEFORM_YMD, TIMEFORM_COMPACT,  TIMEFORM_UNIX,
                             TIMEFORM_DMY, TIMEFORM_MDY, TIMEFORM_MONTHNAME};
    for (int32_t f : order) {
        if (parsetimeform(f, text, time) == TIME_OK) {
            *form = f;
            return true;
        }
    }
    return false;
}

// A time or a date in a field of the sample. Digits read only as Unix seconds that repeat on
// every later row of the sample are an identifier, not a time.
bool timefield(const importfile* file, size_t row, size_t column, stamp* time) {
    const std::string& text = file->sample[row][column];
    int32_t form = 0;
    if (!anystamp(file, text, time, &form)) {
        return false;
    }
    if (form != TIMEFORM_UNIX) {
        return true;
    }
    // Unix seconds come in runs: the next different field below must read as one too. A
    // serial number in a preamble line, or an identifier on every row, is no time.
    int32_t others = 0;
    for (size_t r = row + 1; r < file->sample.size(); ++r) {
        if (column < file->sample[r].size()) {
            const std::string& next = file->sample[r][column];
            if (next != text) {
                stamp unused;
                return anystamp(file, next, &unused, &form) && form == TIMEFORM_UNIX;
            }
            ++others;
        }
    }
    return others == 0;
}

// The time columns of a sample row, when neither --time nor --date chose them: the first field
// that holds a time, a date or a range. A date followed by a time of day is joined with it, and
// another pair like it (or a time of day alone) after them is each row's end; so is a second
// full time that comes after the first within a day. False when the row holds no time.
bool findtimecolumns(importfile* file, size_t row) {
    const std::vector<std::string>& fields = file->sample[row];
    const size_t columns = std::min<size_t>(fields.size(), SERIESCOLUMNS);
    for (size_t c = 0; c < columns; ++c) {
        stamp start;
        stamp end;
        std::string_view from;
        std::string_view until;
        int32_t form = 0;
        int64_t clock = 0;
        const std::string_view text = trimmed(fields[c]);
        file->timeindex = static_cast<int32_t>(c);
        file->dateindex = -1;
        file->endindex = -1;
        file->enddateindex = -1;
        file->ranged = 0;
        if (splitrange(text, &from, &until) && anystamp(file, from, &start, &form) &&
            (anystamp(file, until, &end, &form) || timeofday(until, &clock))) {
            file->ranged = 1;
            return true;
        }
        if (!timefield(file, row, c, &start)) {
            continue;
        }
        size_t mark = 0;
        const bool dateonly = clockmark(text, &mark) == 0;
        const auto tod = [&](size_t at) {
            return at < fields.size() && timeofday(fields[at], &clock);
        };
        const auto date = [&](size_t at) {
            return at < fields.size() && anystamp(file, fields[at], &end, &form) &&
                   clockmark(fields[at], &mark) == 0;
        };
        if (dateonly && tod(c + 1)) {
            file->dateindex = static_cast<int32_t>(c);
            file->timeindex = static_cast<int32_t>(c + 1);
            if (date(c + 2) && tod(c + 3)) {
                file->enddateindex = static_cast<int32_t>(c + 2);
                file->endindex = static_cast<int32_t>(c + 3);
            } else if (tod(c + 2)) {
                file->enddateindex = static_cast<int32_t>(c);
                file->endindex = static_cast<int32_t>(c + 2);
            }
        } else if (dateonly) {
            // A time of day (with a colon: 12.30 may be a number) elsewhere in the row is the
            // date's, as --date and --time would join them.
            for (size_t k = 0; k < columns; ++k) {
                if (k != c && fields[k].find(':') != std::string::npos && tod(k)) {
                    file->dateindex = static_cast<int32_t>(c);
                    file->timeindex = static_cast<int32_t>(k);
                    break;
                }
            }
        } else if (!dateonly && c + 1 < fields.size() &&
                   anystamp(file, fields[c + 1], &end, &form) && start.hasoffset == end.hasoffset) {
            const int64_t span = (end.local - end.offset) - (start.local - start.offset);
            if (span > 0 && span <= DAYSECONDS) {
                file->endindex = static_cast<int32_t>(c + 1);
            }
        }
        return true;
    }
    file->timeindex = 0;
    file->dateindex = -1;
    file->endindex = -1;
    file->enddateindex = -1;
    file->ranged = 0;
    return false;
}

// True when a sampled data row holds text that is no number in column c (an identifier, a
// name): not a value column.
bool textcolumn(const importfile* file, int32_t c, size_t first) {
    for (size_t r = first; r < file->sample.size(); ++r) {
        const std::vector<std::string>& row = file->sample[r];
        double value = 0.0;
        if (static_cast<size_t>(c) < row.size() &&
            parsevalue(row[static_cast<size_t>(c)], file->run->settings.decimalcomma,
                       file->feed.delimiter == ',', &value) == VALUE_UNREADABLE) {
            return true;
        }
    }
    return false;
}

// With the time columns found and no --value, the value column is the first after them that
// holds numbers (empty fields aside) on the sample's rows, else the first that holds nothing
// else (all empty so far); when none does, the same among the columns before the time.
void findvaluecolumn(importfile* file, size_t first) {
    const int32_t last =
        std::max({file->timeindex, file->dateindex, file->endindex, file->enddateindex});
    if (last == 0 && !textcolumn(file, 1, first)) {
        return; // a time in the first column: the value is the second, as ever
    }
    const int32_t earliest =
        std::min(file->timeindex, file->dateindex >= 0 ? file->dateindex : file->timeindex);
    int32_t empty = -1;
    for (int32_t step = 0; step < IMPORTMAXFIELDS; ++step) {
        const int32_t c = last + 1 + step < IMPORTMAXFIELDS ? last + 1 + step
                                                            : step - (IMPORTMAXFIELDS - last - 1);
        if (c >= earliest && c <= last) {
            break; // round to the time again
        }
        int32_t numbers = 0;
        bool others = false;
        bool beyond = true;
        for (size_t r = first; r < file->sample.size(); ++r) {
            if (static_cast<size_t>(c) >= file->sample[r].size()) {
                continue;
            }
            beyond = false;
            double value = 0.0;
            const int32_t read =
                parsevalue(file->sample[r][static_cast<size_t>(c)],
                           file->run->settings.decimalcomma, file->feed.delimiter == ',', &value);
            numbers += read == VALUE_OK ? 1 : 0;
            others = others || read == VALUE_UNREADABLE || read == VALUE_TOOLARGE;
        }
        if (beyond) {
            step = IMPORTMAXFIELDS - last - 2; // on to the columns before the time
            continue;
        }
        if (numbers > 0 && !others) {
            file->valueindex[0] = c;
            return;
        }
        empty = empty < 0 && !others ? c : empty;
    }
    if (empty >= 0) {
        file->valueindex[0] = empty;
    }
}

// Every row ends with a delimiter: each sampled row of two fields or more ends with an empty
// one, the header (the first such row) too or it is shorter than the rest.
bool trailingdelimiters(const importfile* file) {
    int32_t rows = 0;
    size_t headersize = 0;
    bool headerempty = false;
    for (const std::vector<std::string>& row : file->sample) {
        if (row.size() < 2) {
            continue;
        }
        const bool empty = trimmed(row.back()).empty();
        if (rows++ == 0) {
            headersize = row.size();
            headerempty = empty;
        } else if (!empty || (!headerempty && row.size() <= headersize)) {
            return false;
        }
    }
    return rows >= 2;
}

void settleunit(importfile* file, const std::string& fromheader) {
    const importsettings& settings = file->run->settings;
    std::string unit = settings.unit.empty() ? fromheader : settings.unit;
    // Interval values in a power unit are the interval's average power.
    const bool fits = unit.empty() || settings.kind == IMPORTKIND_AUTO ||
                      settings.kind == IMPORTKIND_INTERVAL ||
                      powerunit(unit) == (settings.kind == IMPORTKIND_POWER);
    if (unit.empty() || !fits) {
        unit = settings.kind == IMPORTKIND_POWER || file->powernamed != 0 ? "W" : "kWh";
        file->run->report.unitguessed = 1;
    } else {
        file->run->report.unitguessed = 0;
    }
    file->run->report.unit =
        unit + (settings.unit.empty()
                    ? (fromheader.empty() || !fits ? " (assumed; --unit sets it)"
                                                   : " (from the header; --unit sets it)")
                    : " (--unit)");
    file->unitpower = powerunit(unit) ? 1 : 0;
    file->scale = unit == "Wh" || unit == "W" ? 0.001 : 1.0;
}

// The column of a header line that --value names (by name or pattern), the time's columns
// aside; -1 when it has none.
int32_t blockcolumn(const importfile* file, const std::vector<std::string>& header) {
    const std::string& value = file->run->settings.valuecolumns[0];
    for (size_t c = 0; c < header.size(); ++c) {
        const int32_t column = static_cast<int32_t>(c);
        if (column != file->timeindex && column != file->dateindex && column != file->endindex &&
            column != file->enddateindex && namematches(header[c], value)) {
            return column;
        }
    }
    return -1;
}

// Fixes for a time column that holds no time: each column whose sampled rows read as times,
// with each numeric column after it as the value.
void offertimecolumns(importfile* file) {
    constexpr int32_t MOSTCOLUMNS = 16;
    std::array<int32_t, MOSTCOLUMNS> times{};
    std::array<int32_t, MOSTCOLUMNS> numbers{};
    const int32_t samples = static_cast<int32_t>(file->sample.size());
    for (const std::vector<std::string>& row : file->sample) {
        for (size_t c = 0; c < row.size() && c < times.size(); ++c) {
            double value = 0.0;
            times[c] += anyform(file, row[c]) ? 1 : 0;
            numbers[c] += parsevalue(row[c], file->run->settings.decimalcomma,
                                     file->feed.delimiter == ',', &value) == VALUE_OK
                              ? 1
                              : 0;
        }
    }
    for (int32_t t = 0; t < MOSTCOLUMNS; ++t) {
        if (times[static_cast<size_t>(t)] * 2 <= samples) {
            continue;
        }
        for (int32_t v = 0; v < MOSTCOLUMNS; ++v) {
            if (v != t && numbers[static_cast<size_t>(v)] * 2 > samples &&
                times[static_cast<size_t>(v)] * 2 <= samples) {
                file->run->fixes.push_back(
                    twofix("--time", std::to_string(t + 1), "--value", std::to_string(v + 1)));
            }
        }
    }
}

// The header, the preamble before it and the layout, from the first records.
void decide(importfile* file) {
    const importsettings& settings = file->run->settings;
    file->decided = 1;
    if (trailingdelimiters(file)) {
        file->trailing = 1;
        for (std::vector<std::string>& row : file->sample) {
            if (row.size() >= 2 && trimmed(row.back()).empty()) {
                row.pop_back();
            }
        }
    }
    const int32_t samples = static_cast<int32_t>(file->sample.size());
    const bool autotime =
        settings.timeauto != 0 && settings.timecolumn == "1" && settings.datecolumn.empty();
    std::string missing;
    int32_t first = -1;  // sample index of the first data row
    int32_t header = -1; // and of the header
    // A --value pattern, or a name no header line among the first holds, is looked for in each
    // block's header line once the file is read (a file of one block has one).
    const std::string& value = settings.valuecolumns[0];
    const bool valuename = settings.values == 1 && columnnumber(value) < 0;
    const bool pattern = valuename && value.find('*') != std::string::npos;
    bool bytime = !named(settings);
    if (!bytime) {
        for (int32_t i = 0; i < samples && header < 0; ++i) {
            if (resolveall(file, &file->sample[static_cast<size_t>(i)], &missing,
                           pattern ? &value : nullptr)) {
                header = i;
            }
        }
        for (int32_t i = 0; i < samples && header < 0 && valuename; ++i) {
            if (resolveall(file, &file->sample[static_cast<size_t>(i)], &missing, &value)) {
                header = i;
                file->valuepattern = 1;
            }
        }
        if (header < 0) {
            resolveall(file, &file->sample.front(), &missing);
            fatal(file, "no line among the first " + std::to_string(samples) +
                            " has a column named " + quoted(missing));
            return;
        }
        file->valuepattern |= pattern ? 1 : 0;
        // Only the value was named, as a pattern: the header is the line before the first time.
        bytime = file->valuepattern != 0 && !named(settings, &value);
        if (!bytime) {
            first = header + 1;
            if (autotime && first < samples) {
                findtimecolumns(file, static_cast<size_t>(first));
            }
        }
    }
    if (bytime) {
        resolveall(file, nullptr, &missing, file->valuepattern != 0 ? &value : nullptr);
        for (int32_t i = 0; i < samples && first < 0; ++i) {
            const std::vector<std::string>& row = file->sample[static_cast<size_t>(i)];
            std::string scratch;
            std::string_view text;
            if (autotime ? findtimecolumns(file, static_cast<size_t>(i))
                         : timetext(file, row.data(), static_cast<int32_t>(row.size()), &scratch,
                                    &text) &&
                               anyform(file, text)) {
                first = i;
            }
        }
        if (first < 0) {
            offertimecolumns(file);
            fatal(file, "no line among the first " + std::to_string(samples) +
                            " has a time in column " + settings.timecolumn +
                            " (--time chooses the column, --time-format its form)");
            return;
        }
        header = first - 1;
    }
    if (file->valuepattern != 0) {
        // The value's column in the first block's header, when it has one: read from there.
        file->valueindex[0] =
            header >= 0 ? blockcolumn(file, file->sample[static_cast<size_t>(header)]) : -1;
        file->inblock = file->valueindex[0] >= 0 ? 1 : 0;
        if (file->inblock == 0) {
            file->speculating = 0; // no value column to read the rows with yet
        }
    }
    if (autotime && settings.valueauto != 0) {
        findvaluecolumn(file, static_cast<size_t>(first));
    }
    if (header >= 0) {
        file->blockheaders.push_back(file->sample[static_cast<size_t>(header)]);
    }
    file->firstdata = first + 1;
    if (file->dateindex >= 0 && first < samples && settings.layout != LAYOUT_LONG) {
        // --date naming a wide row's date: the day's values follow it.
        const int32_t time = file->timeindex;
        int32_t at = 0;
        file->timeindex = file->dateindex;
        if (widecount(file, file->sample[static_cast<size_t>(first)], &at) > 0) {
            file->dateindex = -1;
        } else {
            file->timeindex = time;
        }
    }
    if (first < samples && settings.layout != LAYOUT_LONG && file->dateindex < 0 &&
        file->endindex < 0 && file->ranged == 0) {
        const std::vector<std::string>& row = file->sample[static_cast<size_t>(first)];
        timedetect day;
        stamp unused;
        detecttime(&day,
                   row[static_cast<size_t>(file->timeindex) < row.size()
                           ? static_cast<size_t>(file->timeindex)
                           : 0],
                   -1, &unused);
        const int32_t count = widecount(file, row, &file->widefirst);
        const int64_t line = file->samplelines[static_cast<size_t>(first)];
        if (count > 0 && (settings.layout == LAYOUT_WIDE || day.clock == 0)) {
            file->wide = count;
        } else if (settings.layout == LAYOUT_WIDE) {
            fatal(file, "--layout wide: line " + std::to_string(line) +
                            " is not a date followed by 24, 48, 96 or 288 values");
            return;
        } else if (count > 0) {
            // A day's values after a time: read as one row per time, most would be lost.
            fatal(file, "line " + std::to_string(line) + " holds " + std::to_string(count) +
                            " values after its time, and one row per time reads one of them");
            file->run->fixes.push_back(onefix("--layout", "wide"));
            return;
        }
    }
    // A header on the last line sampled leaves no data row to guess the form from: the rows
    // are then read in the second pass, once the whole column has said.
    if (first >= samples) {
        file->speculating = 0;
    }
    if (file->speculating != 0) {
        file->counts.skipped += first;
        // The rows are read in the form their first row shows until the whole column says
        // otherwise; room for them as the file's size suggests.
        const std::vector<std::string>& row = file->sample[static_cast<size_t>(first)];
        std::string scratch;
        std::string_view text;
        stamp time;
        if (timetext(file, row.data(), static_cast<int32_t>(row.size()), &scratch, &text)) {
            const int32_t order[] = {TIMEFORM_ISO,  TIMEFORM_YMD, TIMEFORM_COMPACT,
                                     TIMEFORM_UNIX, TIMEFORM_DMY, TIMEFORM_MDY};
            for (int32_t form : order) {
                if (parsetimeform(form, text, &time) == TIME_OK) {
                    file->form = form;
                    file->speculativeform = form;
                    break;
                }
            }
        }
        size_t bytes = 0;
        for (size_t i = static_cast<size_t>(first); i < file->sample.size(); ++i) {
            for (const std::string& field : file->sample[i]) {
                bytes += field.size() + 1;
            }
        }
        const size_t rows = file->sample.size() - static_cast<size_t>(first);
        if (file->sizehint > 0 && bytes > 0) {
            const double perrow = static_cast<double>(bytes) / static_cast<double>(rows);
            const double expected = static_cast<double>(file->sizehint) / perrow * 1.05 + 64.0;
            file->rows.reserve(static_cast<size_t>(expected) *
                               static_cast<size_t>(file->wide != 0 ? file->wide : 1));
        }
    }
    if (header >= 0) {
        file->headers = file->sample[static_cast<size_t>(header)];
    }
    notenumeric(file, first);
    readheader(file);
    std::string unit;
    if (header >= 0 && file->wide == 0) {
        const size_t v = static_cast<size_t>(file->valueindex[0]);
        unit = v < file->headers.size() ? headerunit(file->headers[v]) : "";
        file->powernamed = powerunit(unit) || (unit.empty() && v < file->headers.size() &&
                                               namespower(file->headers[v]))
                               ? 1
                               : 0;
    }
    const size_t v = static_cast<size_t>(file->valueindex[0]);
    file->averagenamed =
        file->powernamed != 0 && v < file->headers.size() && namesaverage(file->headers[v]) ? 1 : 0;
    file->run->report.consumption =
        (v < file->headers.size() && namesconsumption(file->headers[v])) ||
                namesconsumption(settings.valuecolumns[0])
            ? 1
            : 0;
    // The series --where selects may name the unit ("Active Import Interval (kW)").
    for (int32_t w = 0; w < settings.wherecount && file->wide == 0; ++w) {
        const std::string& pattern = settings.wheres[static_cast<size_t>(w)].pattern;
        file->run->report.consumption |= namesconsumption(pattern) ? 1 : 0;
        const std::string named = headerunit(pattern);
        if (powerunit(named) || (named.empty() && namespower(pattern))) {
            file->powernamed = 1;
            file->averagenamed = namesaverage(pattern) ? 1 : file->averagenamed;
            unit = unit.empty() || !powerunit(unit) ? named : unit;
        }
    }
    if (!unitfits(file, unit)) {
        return;
    }
    settleunit(file, unit);
}

void onlongrow(void* user, int64_t line) {
    importfile* file = static_cast<importfile*>(user);
    if (file->pass == 2 || file->speculating != 0) {
        ++file->counts.datarows;
        badrow(file, line,
               "the row is longer than " + std::to_string(CSVMAXROW) + " bytes; skipped");
    }
}

void replaysample(importfile* file) {
    for (size_t i = static_cast<size_t>(file->firstdata - 1); i < file->sample.size(); ++i) {
        datarow(file, file->sample[i].data(), static_cast<int32_t>(file->sample[i].size()),
                file->samplelines[i]);
    }
    file->sample.clear();
    file->samplelines.clear();
}

// A NEM12 file: its 100 header record, or without it a 200 record of a channel's interval.
bool nem12start(const csvfeed& feed, int32_t count) {
    const std::string_view type = trimmed(feed.fields[0]);
    if (type == "100") {
        return count >= 2 && trimmed(feed.fields[1]).substr(0, 5) == "NEM12";
    }
    if (type != "200" || count < 9) {
        return false;
    }
    const std::string_view minutes = trimmed(feed.fields[8]);
    return minutes == "5" || minutes == "05" || minutes == "15" || minutes == "30";
}

void onrecord(void* user, const csvfeed& feed) {
    importfile* file = static_cast<importfile*>(user);
    ++file->records;
    int32_t count = stored(feed.count);
    if (file->trailing != 0 && count >= 2 &&
        trimmed(feed.fields[static_cast<size_t>(count - 1)]).empty()) {
        --count;
    }
    if (file->records == 1 && file->pass == 1 && nem12start(feed, count)) {
        file->nem12 = 1;
        file->wide = 1;
        file->speculating = 0;
    }
    if (file->pass == 2 || file->speculating != 0) {
        ++file->counts.read;
    }
    if (file->nem12 != 0) {
        nem12record(file, feed);
        return;
    }
    if (file->decided == 0) {
        file->sample.emplace_back(feed.fields.begin(), feed.fields.begin() + count);
        file->samplelines.push_back(feed.recordline);
        if (static_cast<int32_t>(file->sample.size()) == IMPORTSAMPLE) {
            decide(file);
            if (file->run->stopped == 0) {
                replaysample(file);
            }
        }
        return;
    }
    if (file->records < file->firstdata) {
        ++file->counts.skipped;
        return;
    }
    datarow(file, feed.fields.data(), count, feed.recordline);
}

const char* kindname(int32_t kind) {
    return kind == IMPORTKIND_COUNTER ? "counter" : kind == IMPORTKIND_POWER ? "power" : "interval";
}

// A file of blocks: the blocks --value chooses by their header, or when it chose none and the
// headers differ, a refusal that lists the choices. 0, or -1 once the run has stopped.
int32_t chooseblocks(importfile* file) {
    const importsettings& settings = file->run->settings;
    const std::string& value = settings.valuecolumns[0];
    const bool byname = settings.values == 1 && columnnumber(value) < 0;
    const int32_t column = byname ? -1 : file->valueindex[0];
    file->blockvalue.clear();
    int32_t chosen = 0;
    std::vector<std::string> names; // each header's value column, to choose from
    for (const std::vector<std::string>& header : file->blockheaders) {
        const int32_t index = byname ? blockcolumn(file, header) : column;
        file->blockvalue.push_back(index);
        chosen += index >= 0 ? 1 : 0;
        const int32_t shown = byname ? index : column;
        const std::string name = shown >= 0 && static_cast<size_t>(shown) < header.size()
                                     ? typedname(header[static_cast<size_t>(shown)])
                                     : "";
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    const auto refuse = [&](const std::string& message) {
        // The choices: each header's column in the value's place, or every header's columns
        // after the time when --value named none.
        std::vector<std::string> choices = names;
        if (byname) {
            // The columns after the time that some header lines have and others not.
            choices.clear();
            for (const std::vector<std::string>& header : file->blockheaders) {
                for (size_t c = 0; c < header.size(); ++c) {
                    const std::string name = typedname(header[c]);
                    int32_t holding = 0;
                    for (const std::vector<std::string>& other : file->blockheaders) {
                        holding += std::find(other.begin(), other.end(), header[c]) != other.end();
                    }
                    if (static_cast<int32_t>(c) > file->timeindex && !name.empty() &&
                        holding < static_cast<int32_t>(file->blockheaders.size()) &&
                        std::find(choices.begin(), choices.end(), name) == choices.end()) {
                        choices.push_back(name);
                    }
                }
            }
        }
        for (const std::string& choice : choices) {
            file->run->fixes.push_back(onefix("--value", choice));
        }
        fatal(file, message);
        return -1;
    };
    if (byname && chosen == 0) {
        return refuse("no block's header line has a column " + quoted(value) +
                      "; choose the blocks with --value");
    }
    if (!byname && names.size() > 1) {
        return refuse("the file holds blocks under " + std::to_string(file->blockheaders.size()) +
                      " different header lines; choose the blocks with --value");
    }
    // The rows before the second header are the first block's.
    file->inblock = file->blockvalue.empty() || file->blockvalue.front() >= 0 ? 1 : 0;
    if (!file->blockvalue.empty() && file->blockvalue.front() >= 0) {
        file->valueindex[0] = file->blockvalue.front();
    }
    file->blocks = 1;
    if (byname && file->blockheaders.size() > 1) {
        file->run->report.series = "the blocks whose header has " + quoted(value) + " (" +
                                   std::to_string(chosen) + " of " +
                                   std::to_string(file->blockheaders.size()) + " header lines)";
    }
    return 0;
}

} // namespace

void importbegin(importrun* run, const importsettings& settings) {
    run->settings = settings;
    run->total.maxdays = settings.maxdays;
}

void filebegin(importfile* file, importrun* run, const std::string& name, int64_t sizehint) {
    file->run = run;
    file->sizehint = sizehint;
    file->speculating = run->settings.strict == 0 ? 1 : 0;
    file->name = name;
    file->table.maxdays = run->settings.maxdays;
    file->zone.zone = run->settings.zone;
    run->report.label = run->settings.labelstart != 0 ? "start (--label)" : "end (--label sets it)";
    run->report.inputzone =
        run->settings.inputzone != nullptr ? run->settings.inputzone->name() : "UTC";
    file->inzone.zone = run->settings.inputzone;
    csvbegin(&file->feed, run->settings.delimiter, onrecord, onlongrow, file);
}

int32_t filefeed(importfile* file, const uint8_t* data, size_t size) {
    if (file->run->stopped == 0 && csvfeedbytes(&file->feed, data, size) != 0) {
        fatal(file, "out of memory reading the CSV");
    }
    return file->run->stopped != 0 ? -1 : 0;
}

int32_t filerewind(importfile* file) {
    importrun* run = file->run;
    const importsettings& settings = run->settings;
    if (csvend(&file->feed) != 0 && run->stopped == 0) {
        fatal(file, "out of memory reading the CSV");
    }
    if (run->stopped == 0 && file->nem12 == 0 && file->decided == 0) {
        if (file->sample.empty()) {
            fatal(file, "no data");
        } else {
            decide(file);
            if (run->stopped == 0) {
                replaysample(file);
            }
        }
    }
    if (run->stopped != 0) {
        return -1;
    }
    importreport& report = run->report;
    const char delimiter = file->feed.delimiter;
    report.delimiter = delimiter == '\t' ? "tab" : delimiter == ';' ? "semicolon" : "comma";
    if (file->nem12 != 0) {
        if (!settings.channel.empty()) {
            file->channel = settings.channel;
        } else if (file->channels.size() == 1) {
            file->channel = file->channels.front();
        }
        if (std::find(file->channels.begin(), file->channels.end(), file->channel) ==
            file->channels.end()) {
            std::string list;
            for (const std::string& channel : file->channels) {
                list += (list.empty() ? "" : ", ") + channel;
            }
            for (const std::string& channel : file->channels) {
                run->fixes.push_back(onefix("--channel", channel));
            }
            fatal(file, (settings.channel.empty()
                             ? "the NEM12 file holds the channels "
                             : "no channel " + settings.channel + "; the NEM12 file holds ") +
                            list + "; choose one with --channel");
            return -1;
        }
        // A channel E is energy imported from the grid, B exported.
        report.consumption = !file->channel.empty() && file->channel.front() == 'E' ? 1 : 0;
        report.timeform = "NEM12";
        report.layout = "NEM12, channel " + file->channel;
        report.unit = "from the 200 record";
    } else {
        if (!settings.timeformat.empty()) {
            report.timeform = settings.timeformat + " (--time-format)";
        } else {
            file->form = chosentimeform(file->detect);
            if (file->form == -2) {
                for (int32_t form : {TIMEFORM_DMY, TIMEFORM_MDY}) {
                    run->fixes.push_back(onefix("--time-format", timeformtext(file->detect, form)));
                }
                fatal(file, "every date reads day first and month first alike ('" +
                                timeformtext(file->detect, TIMEFORM_DMY) + "' or '" +
                                timeformtext(file->detect, TIMEFORM_MDY) +
                                "'); --time-format chooses, and a reading under which "
                                "consecutive dates scatter over months is not offered");
                return -1;
            }
            if (file->form < 0) {
                fatal(file, "no row's time reads in a known form; --time-format gives it");
                return -1;
            }
            report.timeform =
                timeformtext(file->detect, file->form) + " (detected; --time-format sets it)";
        }
        report.layout = file->wide != 0 ? "wide, " + std::to_string(file->wide) +
                                              " values a day (--layout sets it)"
                                        : "a row per time";
        for (int32_t c = 0; c < SERIESCOLUMNS; ++c) {
            const size_t n = file->distinct[static_cast<size_t>(c)].size();
            if (file->seriesindex < 0 && file->toomany[static_cast<size_t>(c)] == 0 && n >= 2) {
                file->seriesindex = c;
            }
        }
        if (settings.wherecount > 0) {
            report.series = "";
            for (int32_t w = 0; w < settings.wherecount; ++w) {
                report.series += std::string(w > 0 ? ", " : "") + "column " +
                                 columnname(file, file->whereindex[static_cast<size_t>(w)]) +
                                 " = " + quoted(settings.wheres[static_cast<size_t>(w)].pattern);
            }
        }
    }
    if (file->nem12 == 0 && (file->blocks != 0 || file->valuepattern != 0) &&
        chooseblocks(file) != 0) {
        return -1;
    }
    if (file->speculating != 0 && file->nem12 == 0 && file->seriesindex < 0 && file->blocks == 0 &&
        file->valuepattern == 0 &&
        (!settings.timeformat.empty() || file->form == file->speculativeform)) {
        // The rows were read right the first time: their bad rows are reported now.
        for (const std::string& text : file->badtexts) {
            if (run->badrows < IMPORTREPORTLIMIT && settings.report != nullptr) {
                std::fprintf(settings.report, "%s%s\n", settings.clearline != 0 ? "\r\033[K" : "",
                             text.c_str());
            }
            ++run->badrows;
        }
        run->badrows += file->counts.bad - static_cast<int64_t>(file->badtexts.size());
        file->pass = 3;
        return 1;
    }
    // The second pass: the parser starts over, and what the first read is forgotten.
    file->rows.clear();
    file->counts = importcounts{};
    file->badtexts.clear();
    file->feed.~csvfeed();
    new (&file->feed) csvfeed();
    csvbegin(&file->feed, settings.delimiter, onrecord, onlongrow, file);
    file->pass = 2;
    file->records = 0;
    file->repeatedwall.clear();
    return 0;
}

int32_t filefinish(importfile* file) {
    importrun* run = file->run;
    const importsettings& settings = run->settings;
    if (file->pass != 3 && csvend(&file->feed) != 0 && run->stopped == 0) {
        fatal(file, "out of memory reading the CSV");
    }
    file->pass = 3;
    if (run->stopped != 0) {
        return -1;
    }
    orderrows(file);
    run->report.read += file->counts.read;
    run->report.skipped += file->counts.skipped;
    run->datarows += file->counts.datarows;
    run->rows += file->counts.rows;
    run->report.springmoved += file->counts.springmoved;
    if (run->stopped != 0) {
        return -1;
    }
    if (file->wide == 0 && file->nem12 == 0 && !constantcheck(file)) {
        return -1;
    }
    const int64_t step = medianstep(file->rows);
    const int64_t maxgap =
        settings.maxgap > 0 ? settings.maxgap : std::min(MOSTGAP, std::max(LEASTGAP, 2 * step));
    run->report.maxgap = maxgap;
    const bool reset = file->wide == 0 && dailyreset(file->rows);
    const bool rising = file->wide == 0 && !reset && countlike(file->rows);
    int32_t kind = settings.kind;
    if (file->wide != 0) {
        kind = IMPORTKIND_INTERVAL;
    } else if (kind == IMPORTKIND_AUTO) {
        kind = file->unitpower != 0 && file->averagenamed != 0 ? IMPORTKIND_INTERVAL
               : file->unitpower != 0                          ? IMPORTKIND_POWER
               : reset || rising                               ? IMPORTKIND_COUNTER
                                                               : IMPORTKIND_INTERVAL;
    }
    run->report.dailyreset = kind == IMPORTKIND_COUNTER && reset ? 1 : 0;
    run->report.countlike = kind == IMPORTKIND_INTERVAL && rising ? 1 : 0;
    const bool average = kind == IMPORTKIND_INTERVAL && file->unitpower != 0;
    run->report.kind =
        std::string(kindname(kind)) + (average ? " of average power" : "") +
        (kind == IMPORTKIND_COUNTER && reset ? ", reset each day" : "") +
        (file->wide != 0                    ? " (a wide layout)"
         : settings.kind == IMPORTKIND_AUTO ? (file->powernamed != 0 && file->unitpower != 0
                                                   ? " (its name says power; --kind sets it)"
                                                   : " (detected; --kind sets it)")
                                            : " (--kind)");
    if (file->labelstart != 0 && kind != IMPORTKIND_INTERVAL) {
        run->report.label +=
            ", not applied: " + std::string(kindname(kind)) + " readings are instants";
    }
    if (file->ranged != 0 || file->endindex >= 0) {
        run->report.label = file->ranged != 0 ? "start and end (each time is a range)"
                                              : "start and end (columns of each row)";
    }
    if (file->labelstart != 0 && kind == IMPORTKIND_INTERVAL && step > 0) {
        // A time at the start of its interval: the interval ends a step later.
        for (importrecord& row : file->rows) {
            row.time += row.span == 0 ? step : 0;
        }
    }
    dropfarrows(file, maxgap);
    if (run->stopped != 0) {
        return -1;
    }
    importpart part;
    part.name = file->name;
    part.rows.swap(file->rows);
    part.kind = kind;
    part.averagepower = average ? 1 : 0;
    part.dailyreset = reset ? 1 : 0;
    part.maxgap = maxgap;
    run->parts.push_back(std::move(part));
    return 0;
}

int32_t addrecords(importrun* run, const std::string& name, std::vector<importrecord> rows,
                   int32_t kind) {
    if (run->stopped != 0) {
        return -1;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const importrecord& a, const importrecord& b) { return a.time < b.time; });
    const int64_t step = medianstep(rows);
    importpart part;
    part.name = name;
    part.kind = kind;
    part.dailyreset = kind == IMPORTKIND_COUNTER && dailyreset(rows) ? 1 : 0;
    part.maxgap = run->settings.maxgap > 0 ? run->settings.maxgap
                                           : std::min(MOSTGAP, std::max(LEASTGAP, 2 * step));
    run->report.maxgap = part.maxgap;
    part.rows = std::move(rows);
    run->parts.push_back(std::move(part));
    return 0;
}

int32_t runfinish(importrun* run) {
    if (run->stopped != 0) {
        return -1;
    }
    // In time order, so that a counter carries from one source into the next.
    std::stable_sort(run->parts.begin(), run->parts.end(),
                     [](const importpart& a, const importpart& b) {
                         const int64_t at = a.rows.empty() ? 0 : a.rows.front().time;
                         const int64_t bt = b.rows.empty() ? 0 : b.rows.front().time;
                         return at < bt;
                     });
    countercarry carry;
    slottable table;
    table.maxdays = run->settings.maxdays;
    for (importpart& part : run->parts) {
        if (part.kind != IMPORTKIND_COUNTER) {
            carry = countercarry{};
        }
        if (!part.rows.empty()) {
            // Room for every row's span: a day either side for the standard-time offset, the
            // longest step any row may fill, and the night a counter carries over.
            const int64_t reach = std::max<int64_t>(part.maxgap, 7200);
            const auto floordiv = [](int64_t a, int64_t b) {
                const int64_t q = a / b;
                return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
            };
            int64_t from = part.rows.front().time - 2 * reach;
            if (carry.have != 0 && carry.time < from) {
                from = carry.time;
            }
            const int64_t first = floordiv(from, DAYSECONDS) - 1;
            const int64_t last = floordiv(part.rows.back().time, DAYSECONDS) + 1;
            table.firstday = 0;
            table.days.clear();
            if (!reservedays(&table, first, last)) {
                run->stopped = 1;
                run->error = part.name + ": the rows span more than " +
                             std::to_string(run->settings.maxdays) + " days";
                return -1;
            }
        }
        integraterecords(run, &part, &table, &carry);
        std::vector<importrecord>().swap(part.rows);
        if (run->stopped != 0) {
            return -1;
        }
        if (!mergetable(&run->total, table)) {
            run->stopped = 1;
            run->error = part.name + ": the files together span more than " +
                         std::to_string(run->settings.maxdays) + " days";
            return -1;
        }
    }
    run->parts.clear();
    return 0;
}
