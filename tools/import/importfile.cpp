#include "tools/import/importfile.h"

#include <date/tz.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "app/trimmed.h"
#include "tools/import/integrate.h"
#include "tools/import/numbers.h"
#include "tools/import/rowcheck.h"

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

// '*' matches any run of characters; the rest matches itself, case and all.
bool globmatch(std::string_view text, std::string_view pattern) {
    size_t t = 0;
    size_t p = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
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

const std::string* field(const std::string* fields, int32_t count, int32_t index) {
    return index >= 0 && index < count ? &fields[index] : nullptr;
}

int32_t stored(int32_t count) {
    return count < IMPORTMAXFIELDS ? count : IMPORTMAXFIELDS;
}

// The row's time text: the time column's, after the date column's when there is one (joined
// in scratch). False when a column is missing.
bool timetext(const importfile* file, const std::string* fields, int32_t count,
              std::string* scratch, std::string_view* out) {
    const std::string* time = field(fields, count, file->timeindex);
    if (time == nullptr) {
        return false;
    }
    if (file->dateindex >= 0 && file->wide == 0) {
        const std::string* day = field(fields, count, file->dateindex);
        if (day == nullptr) {
            return false;
        }
        *scratch = std::string(trimmed(*day)) + " " + std::string(trimmed(*time));
        *out = *scratch;
        return true;
    }
    *out = *time;
    return true;
}

int32_t readtime(const importfile* file, std::string_view text, stamp* time) {
    const std::string& format = file->run->settings.timeformat;
    return !format.empty() ? parseformattedtime(format, text, time)
                           : parsetimeform(file->form, text, time);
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

int32_t readvalue(const importfile* file, const std::string& text, double* value) {
    const importsettings& settings = file->run->settings;
    if (settings.emptyzero != 0 && trimmed(text).empty()) {
        *value = 0.0;
        return VALUE_OK;
    }
    return parsevalue(text, settings.decimalcomma, file->feed.delimiter == ',' ? 1 : 0, value);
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
        if (samename((*header)[i], column)) {
            *index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

// Resolves every column against a header (nullptr: by numbers only); the first missing name.
bool resolveall(importfile* file, const std::vector<std::string>* header, std::string* missing) {
    const importsettings& settings = file->run->settings;
    bool ok = true;
    const auto one = [&](const std::string& column, int32_t* index) {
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

bool named(const importsettings& settings) {
    bool any = columnnumber(settings.timecolumn) < 0 ||
               (!settings.datecolumn.empty() && columnnumber(settings.datecolumn) < 0);
    for (int32_t v = 0; v < settings.values; ++v) {
        any = any || columnnumber(settings.valuecolumns[static_cast<size_t>(v)]) < 0;
    }
    for (int32_t w = 0; w < settings.wherecount; ++w) {
        any = any || columnnumber(settings.wheres[static_cast<size_t>(w)].column) < 0;
    }
    return any;
}

// Values that follow a day's date in a wide row: a count of numbers (or empty fields) right
// after it, which must be one of a day's counts of intervals.
int32_t widecount(const importfile* file, const std::vector<std::string>& row) {
    int32_t count = 0;
    for (size_t i = static_cast<size_t>(file->timeindex) + 1; i < row.size(); ++i) {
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

void settleunit(importfile* file, const std::string& fromheader) {
    const importsettings& settings = file->run->settings;
    std::string unit = settings.unit.empty() ? fromheader : settings.unit;
    const bool fits = unit.empty() || settings.kind == IMPORTKIND_AUTO ||
                      powerunit(unit) == (settings.kind == IMPORTKIND_POWER);
    if (unit.empty() || !fits) {
        unit = settings.kind == IMPORTKIND_POWER ? "W" : "kWh";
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

void datarow(importfile* file, const std::string* fields, int32_t count, int64_t line);

// The header, the preamble before it and the layout, from the first records.
void decide(importfile* file) {
    const importsettings& settings = file->run->settings;
    file->decided = 1;
    const int32_t samples = static_cast<int32_t>(file->sample.size());
    std::string missing;
    int32_t first = -1;  // sample index of the first data row
    int32_t header = -1; // and of the header
    if (named(settings)) {
        for (int32_t i = 0; i < samples && header < 0; ++i) {
            if (resolveall(file, &file->sample[static_cast<size_t>(i)], &missing)) {
                header = i;
            }
        }
        if (header < 0) {
            resolveall(file, &file->sample.front(), &missing);
            fatal(file, "no line among the first " + std::to_string(samples) +
                            " has a column named " + quoted(missing));
            return;
        }
        first = header + 1;
    } else {
        resolveall(file, nullptr, &missing);
        for (int32_t i = 0; i < samples && first < 0; ++i) {
            const std::vector<std::string>& row = file->sample[static_cast<size_t>(i)];
            std::string scratch;
            std::string_view text;
            if (timetext(file, row.data(), static_cast<int32_t>(row.size()), &scratch, &text) &&
                anyform(file, text)) {
                first = i;
            }
        }
        if (first < 0) {
            fatal(file, "no line among the first " + std::to_string(samples) +
                            " has a time in column " + settings.timecolumn +
                            " (--time chooses the column, --time-format its form)");
            return;
        }
        header = first - 1;
    }
    file->firstdata = first + 1;
    if (first < samples && settings.layout != LAYOUT_LONG) {
        const std::vector<std::string>& row = file->sample[static_cast<size_t>(first)];
        timedetect day;
        stamp unused;
        detecttime(&day,
                   row[static_cast<size_t>(file->timeindex) < row.size()
                           ? static_cast<size_t>(file->timeindex)
                           : 0],
                   -1, &unused);
        const int32_t count = widecount(file, row);
        if (count > 0 && (settings.layout == LAYOUT_WIDE || day.clock == 0)) {
            file->wide = count;
        } else if (settings.layout == LAYOUT_WIDE) {
            fatal(file, "--layout wide: line " +
                            std::to_string(file->samplelines[static_cast<size_t>(first)]) +
                            " is not a date followed by 24, 48, 96 or 288 values");
            return;
        }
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
    std::string unit;
    if (header >= 0 && file->wide == 0) {
        const std::vector<std::string>& names = file->sample[static_cast<size_t>(header)];
        const size_t v = static_cast<size_t>(file->valueindex[0]);
        unit = v < names.size() ? headerunit(names[v]) : "";
    }
    settleunit(file, unit);
}

// Adds a text column's value to those seen, to tell series apart.
void noteseries(importfile* file, const std::string* fields, int32_t count) {
    const int32_t columns = count < SERIESCOLUMNS ? count : SERIESCOLUMNS;
    for (int32_t c = 0; c < columns; ++c) {
        if (c == file->timeindex || c == file->dateindex ||
            file->toomany[static_cast<size_t>(c)] != 0) {
            continue;
        }
        bool isvalue = false;
        for (int32_t v = 0; v < file->run->settings.values; ++v) {
            isvalue = isvalue || file->valueindex[static_cast<size_t>(v)] == c;
        }
        double number = 0.0;
        if (isvalue || parsevalue(fields[c], 0, 0, &number) != VALUE_UNREADABLE) {
            continue;
        }
        std::vector<std::string>& seen = file->distinct[static_cast<size_t>(c)];
        if (std::find(seen.begin(), seen.end(), fields[c]) == seen.end()) {
            if (static_cast<int32_t>(seen.size()) >= IMPORTMAXSERIES) {
                file->toomany[static_cast<size_t>(c)] = 1;
            } else {
                seen.push_back(fields[c]);
            }
        }
    }
}

uint8_t seriesof(const importfile* file, const std::string* fields, int32_t count) {
    if (file->seriesindex < 0 || file->seriesindex >= count) {
        return 0;
    }
    const std::vector<std::string>& seen = file->distinct[static_cast<size_t>(file->seriesindex)];
    const auto at = std::find(seen.begin(), seen.end(), fields[file->seriesindex]);
    return static_cast<uint8_t>(at - seen.begin());
}

void addrecord(importfile* file, const importrecord& record) {
    file->rows.push_back(record);
}

// One wide row: a day's date and its intervals of step seconds from the wall clock's 00:00.
void widerow(importfile* file, const stamp& day, const std::string* values, int32_t count,
             int64_t step, double scale, int32_t allmissing, int64_t line) {
    for (int32_t i = 0; i < count; ++i) {
        double value = 0.0;
        int32_t read = allmissing != 0 ? VALUE_MISSING : readvalue(file, values[i], &value);
        if (read == VALUE_UNREADABLE || read == VALUE_TOOLARGE) {
            badrow(file, line,
                   "cannot read the value " + quoted(values[i]) + " of interval " +
                       std::to_string(i + 1));
            continue;
        }
        stamp start = day;
        start.local = day.local + i * step;
        stamp end = start;
        end.local += step;
        int64_t from = 0;
        int64_t to = 0;
        int32_t ambiguous = 0;
        int32_t exists = stamptoutc(&file->inzone, start, 0, &from, &ambiguous) == TIME_OK;
        if (exists != 0 && stamptoutc(&file->inzone, end, 0, &to, &ambiguous) != TIME_OK) {
            // An interval ending as the spring change begins ends a second after its last.
            --end.local;
            exists = stamptoutc(&file->inzone, end, 0, &to, &ambiguous) == TIME_OK;
            ++to;
        }
        if (exists == 0) {
            // The hour the spring change skips: only nothing may be written there.
            if (read == VALUE_OK && value != 0.0) {
                badrow(file, line,
                       "interval " + std::to_string(i + 1) +
                           " lies in the hour the clock skips, yet holds " + quoted(values[i]));
            }
            continue;
        }
        if (to <= from || to - from > std::numeric_limits<uint16_t>::max()) {
            continue;
        }
        importrecord record;
        record.time = to;
        record.span = static_cast<uint16_t>(to - from);
        record.value = value * scale;
        record.missing = read == VALUE_OK ? 0 : 1;
        record.line = static_cast<uint32_t>(line);
        if (read == VALUE_OK) {
            ++file->counts.rows;
        }
        addrecord(file, record);
    }
}

// One row of a time and values; the time already read when parsed is given.
void longrow(importfile* file, const std::string* fields, int32_t count, int64_t line,
             const stamp* parsed) {
    stamp written;
    if (parsed != nullptr) {
        written = *parsed;
    } else {
        std::string scratch;
        std::string_view text;
        timetext(file, fields, count, &scratch, &text);
        if (readtime(file, text, &written) != TIME_OK) {
            badrow(file, line, "cannot read the time " + quoted(std::string(text)));
            return;
        }
    }
    double total = 0.0;
    int32_t missing = 0;
    for (int32_t v = 0; v < file->run->settings.values; ++v) {
        const std::string& valuetext = fields[file->valueindex[static_cast<size_t>(v)]];
        double value = 0.0;
        const int32_t read = readvalue(file, valuetext, &value);
        if (read == VALUE_UNREADABLE || read == VALUE_TOOLARGE) {
            badrow(file, line,
                   std::string(read == VALUE_TOOLARGE ? "value out of range "
                                                      : "cannot read the value ") +
                       quoted(valuetext));
            return;
        }
        if (read == VALUE_MISSING) {
            missing = 1;
        }
        if (file->run->report.decimal.empty() && read == VALUE_OK &&
            valuetext.find_first_of(".,") != std::string::npos) {
            file->run->report.decimal =
                valuetext.find(',') != std::string::npos ? "comma" : "point";
        }
        total += value;
    }
    const uint8_t series = seriesof(file, fields, count);
    int64_t time = 0;
    int32_t ambiguous = 0;
    int32_t later = 0;
    if (written.hasoffset == 0 && file->inzone.zone != nullptr) {
        // The first row of a wall time the autumn change repeats is its first pass, the second
        // its second, in whatever order the rows come.
        if (stamptoutc(&file->inzone, written, 0, &time, &ambiguous) == TIME_OK && ambiguous != 0) {
            const int64_t key = written.local * 32 + series;
            later = file->repeatedwall[key]++ % 2;
        }
    }
    if (stamptoutc(&file->inzone, written, later, &time, &ambiguous) != TIME_OK) {
        const date::time_zone* zone = file->run->settings.inputzone;
        std::string scratch;
        std::string_view text;
        timetext(file, fields, count, &scratch, &text);
        badrow(file, line,
               "the time " + quoted(std::string(text)) + " does not exist in " +
                   (zone != nullptr ? zone->name() : "UTC"));
        return;
    }
    if (file->run->settings.kind == IMPORTKIND_COUNTER && missing == 0 && total < 0.0) {
        badrow(file, line, "negative counter reading");
        return;
    }
    importrecord record;
    record.time = time;
    record.value = total * file->scale;
    record.missing = static_cast<uint8_t>(missing);
    record.series = series;
    record.line = static_cast<uint32_t>(line);
    if (missing == 0) {
        ++file->counts.rows;
    }
    addrecord(file, record);
}

void datarow(importfile* file, const std::string* fields, int32_t count, int64_t line) {
    const importsettings& settings = file->run->settings;
    for (int32_t w = 0; w < settings.wherecount; ++w) {
        const std::string* text = field(fields, count, file->whereindex[static_cast<size_t>(w)]);
        if (text == nullptr || !globmatch(*text, settings.wheres[static_cast<size_t>(w)].pattern)) {
            file->counts.skipped += file->pass == 2 || file->speculating != 0 ? 1 : 0;
            return;
        }
    }
    stamp parsed;
    int32_t haveparsed = 0;
    if (file->pass == 1) {
        std::string scratch;
        std::string_view text;
        if (timetext(file, fields, count, &scratch, &text)) {
            // The form the rows are read in is tried here once for both.
            const int32_t form = settings.timeformat.empty() ? file->form : -1;
            haveparsed = detecttime(&file->detect, text, form, &parsed) == TIME_OK ? 1 : 0;
        }
        noteseries(file, fields, count);
        if (file->speculating == 0) {
            return;
        }
    }
    ++file->counts.datarows;
    int32_t need = file->timeindex > file->dateindex ? file->timeindex : file->dateindex;
    for (int32_t v = 0; v < settings.values; ++v) {
        need = std::max(need, file->valueindex[static_cast<size_t>(v)]);
    }
    if (file->wide != 0) {
        need = file->timeindex + file->wide;
    }
    if (need >= count) {
        badrow(file, line, "no column " + std::to_string(need + 1));
        return;
    }
    if (file->wide == 0) {
        longrow(file, fields, count, line, haveparsed != 0 ? &parsed : nullptr);
        return;
    }
    stamp day;
    if (readtime(file, fields[file->timeindex], &day) != TIME_OK) {
        badrow(file, line, "cannot read the date " + quoted(fields[file->timeindex]));
        return;
    }
    widerow(file, day, fields + file->timeindex + 1, file->wide, DAYSECONDS / file->wide,
            file->scale, 0, line);
}

// NEM12: 200 opens a meter's channel (its suffix, unit and interval length), 300 is a day of
// it; the other records carry nothing to read.
void nem12record(importfile* file, const csvfeed& feed) {
    const int32_t count = stored(feed.count);
    const std::string* fields = feed.fields.data();
    const std::string type(trimmed(fields[0]));
    if (type == "200") {
        const std::string suffix = count > 4 ? std::string(trimmed(fields[4])) : "";
        if (file->pass == 1) {
            if (std::find(file->channels.begin(), file->channels.end(), suffix) ==
                    file->channels.end() &&
                file->channels.size() < IMPORTMAXSERIES) {
                file->channels.push_back(suffix);
            }
            return;
        }
        file->inchannel = suffix == file->channel ? 1 : 0;
        if (file->inchannel == 0) {
            ++file->counts.skipped;
            return;
        }
        const int32_t minutes = count > 8 ? std::atoi(fields[8].c_str()) : 0;
        std::string unit;
        for (char c : std::string(trimmed(count > 7 ? fields[7] : ""))) {
            unit += lower(c);
        }
        if ((minutes != 5 && minutes != 15 && minutes != 30) ||
            (unit != "kwh" && unit != "wh" && unit != "mwh")) {
            fatal(file, "line " + std::to_string(feed.recordline) + ": channel " + suffix +
                            " is not energy (kWh, Wh or MWh) at 5, 15 or 30 minutes");
            return;
        }
        file->intervalminutes = minutes;
        file->scale = unit == "wh" ? 0.001 : unit == "mwh" ? 1000.0 : 1.0;
        return;
    }
    if (file->pass == 1) {
        return;
    }
    if (type != "300" || file->inchannel == 0) {
        ++file->counts.skipped;
        return;
    }
    ++file->counts.datarows;
    const int32_t values = 1440 / file->intervalminutes;
    stamp day;
    if (count < 2 + values || parsetimeform(TIMEFORM_COMPACT, fields[1], &day) != TIME_OK) {
        badrow(file, feed.recordline,
               count < 2 + values ? "a 300 record without " + std::to_string(values) + " values"
                                  : "cannot read the date " + quoted(fields[1]));
        return;
    }
    // Quality N: null data, nothing measured.
    const std::string_view quality = count > 2 + values ? trimmed(fields[2 + values]) : "";
    const int32_t nulled = !quality.empty() && lower(quality.front()) == 'n' ? 1 : 0;
    widerow(file, day, fields + 2, values, file->intervalminutes * 60, file->scale, nulled,
            feed.recordline);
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

void onrecord(void* user, const csvfeed& feed) {
    importfile* file = static_cast<importfile*>(user);
    ++file->records;
    const int32_t count = stored(feed.count);
    if (file->records == 1 && file->pass == 1 && count >= 2 && trimmed(feed.fields[0]) == "100" &&
        trimmed(feed.fields[1]).substr(0, 5) == "NEM12") {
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
            fatal(file, (settings.channel.empty()
                             ? "the NEM12 file holds the channels "
                             : "no channel " + settings.channel + "; the NEM12 file holds ") +
                            list + "; choose one with --channel");
            return -1;
        }
        report.timeform = "NEM12";
        report.layout = "NEM12, channel " + file->channel;
        report.unit = "from the 200 record";
    } else {
        if (!settings.timeformat.empty()) {
            report.timeform = settings.timeformat + " (--time-format)";
        } else {
            file->form = chosentimeform(file->detect);
            if (file->form == -2) {
                fatal(file, "every date reads day first and month first alike; give "
                            "--time-format '" +
                                timeformtext(file->detect, TIMEFORM_DMY) + "' or --time-format '" +
                                timeformtext(file->detect, TIMEFORM_MDY) + "'");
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
                report.series += (w > 0 ? ", " : "") +
                                 settings.wheres[static_cast<size_t>(w)].column + "=" +
                                 settings.wheres[static_cast<size_t>(w)].pattern;
            }
        }
    }
    if (file->speculating != 0 && file->nem12 == 0 && file->seriesindex < 0 &&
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
    if (run->stopped != 0) {
        return -1;
    }
    const int64_t step = medianstep(file->rows);
    const int64_t maxgap =
        settings.maxgap > 0 ? settings.maxgap : std::min(MOSTGAP, std::max(LEASTGAP, 2 * step));
    run->report.maxgap = maxgap;
    const bool rising = file->wide == 0 && countlike(file->rows);
    int32_t kind = settings.kind;
    if (file->wide != 0) {
        kind = IMPORTKIND_INTERVAL;
    } else if (kind == IMPORTKIND_AUTO) {
        kind = file->unitpower != 0 ? IMPORTKIND_POWER
               : rising             ? IMPORTKIND_COUNTER
                                    : IMPORTKIND_INTERVAL;
    }
    run->report.countlike = kind == IMPORTKIND_INTERVAL && rising ? 1 : 0;
    run->report.kind = std::string(kindname(kind)) + (file->wide != 0 ? " (a wide layout)"
                                                      : settings.kind == IMPORTKIND_AUTO
                                                          ? " (detected; --kind sets it)"
                                                          : " (--kind)");
    run->report.label = settings.labelstart != 0 ? "start (--label)" : "end (--label sets it)";
    if (settings.labelstart != 0 && kind == IMPORTKIND_INTERVAL && step > 0) {
        // A time at the start of its interval: the interval ends a step later.
        for (importrecord& row : file->rows) {
            row.time += row.span == 0 ? step : 0;
        }
    }
    dropfarrows(file, maxgap);
    // Room for every row's span: a day either side for the standard-time offset, and the
    // longest step any row may fill.
    if (!file->rows.empty()) {
        const int64_t reach = std::max<int64_t>(maxgap, 7200);
        const auto floordiv = [](int64_t a, int64_t b) {
            const int64_t q = a / b;
            return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
        };
        const int64_t first = floordiv(file->rows.front().time - 2 * reach, DAYSECONDS) - 1;
        const int64_t last = floordiv(file->rows.back().time, DAYSECONDS) + 1;
        if (!reservedays(&file->table, first, last)) {
            fatal(file, "the rows span more than " + std::to_string(settings.maxdays) + " days");
            return -1;
        }
    }
    integraterecords(file, kind, maxgap);
    std::vector<importrecord>().swap(file->rows);
    if (run->stopped != 0) {
        return -1;
    }
    if (!mergetable(&run->total, file->table)) {
        fatal(file,
              "the files together span more than " + std::to_string(settings.maxdays) + " days");
        return -1;
    }
    file->table.days.clear();
    file->table.days.shrink_to_fit();
    return 0;
}
