#include "tools/import/readrows.h"

#include <date/tz.h>

#include <algorithm>
#include <limits>

#include "household/trimmed.h"
#include "tools/import/numbers.h"
#include "tools/import/rowcheck.h"
#include "tools/import/tryfix.h"

namespace {

constexpr int64_t DAYSECONDS = 86400;
constexpr int32_t SERIESCOLUMNS = 16;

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

// Adds a text column's value to those seen, to tell series apart.
void noteseries(importfile* file, const std::string* fields, int32_t count) {
    const int32_t columns = count < SERIESCOLUMNS ? count : SERIESCOLUMNS;
    for (int32_t c = 0; c < columns; ++c) {
        // The time's columns, and a wide row's flags beside its values, are no series.
        if (c == file->timeindex || c == file->dateindex || c == file->endindex ||
            c == file->enddateindex || (file->wide != 0 && c > file->timeindex) ||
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

// A row of two or more fields none of which is a number: a header line.
bool headerlike(const std::string* fields, int32_t count) {
    if (count < 2) {
        return false;
    }
    for (int32_t c = 0; c < count; ++c) {
        double number = 0.0;
        if (parsevalue(fields[c], 0, 0, &number) == VALUE_OK) {
            return false;
        }
    }
    return true;
}

void noteblock(importfile* file, const std::string* fields, int32_t count) {
    const std::vector<std::string> header(fields, fields + count);
    if (std::find(file->blockheaders.begin(), file->blockheaders.end(), header) ==
            file->blockheaders.end() &&
        file->blockheaders.size() < IMPORTMAXSERIES) {
        file->blockheaders.push_back(header);
    }
}

// In a file of blocks, a header line starts the next block: whether --value chose it, and
// its value column there. True when the row is such a line.
bool blockheader(importfile* file, const std::string* fields, int32_t count) {
    for (size_t b = 0; b < file->blockheaders.size(); ++b) {
        const std::vector<std::string>& header = file->blockheaders[b];
        if (static_cast<int32_t>(header.size()) != count ||
            !std::equal(header.begin(), header.end(), fields)) {
            continue;
        }
        if (file->pass == 2 || file->speculating != 0) {
            ++file->counts.skipped;
        }
        if (b < file->blockvalue.size()) {
            file->inblock = file->blockvalue[b] >= 0 ? 1 : 0;
            file->valueindex[0] = file->inblock != 0 ? file->blockvalue[b] : file->valueindex[0];
        }
        return true;
    }
    return false;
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
            // The hour the spring change skips: only nothing may be written there. A day that
            // fills it counts its intervals in standard time all year (metering time), which
            // a zone of that fixed offset reads.
            if (read == VALUE_OK && value != 0.0) {
                const int64_t offset = standardoffset(&file->inzone, start.local);
                const int64_t hours = offset / 3600;
                if (offset % 3600 == 0) {
                    file->run->fixes.push_back(
                        onefix("--input-tz",
                               hours == 0 ? "UTC"
                                          : std::string("Etc/GMT") + (hours > 0 ? "-" : "+") +
                                                std::to_string(hours > 0 ? hours : -hours)));
                }
                fatal(file, "line " + std::to_string(line) + ": interval " + std::to_string(i + 1) +
                                " lies in the hour the clock skips, yet holds " +
                                quoted(values[i]) +
                                ": the rows count their intervals in standard time all year; give "
                                "--input-tz a zone without daylight saving");
                return;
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
    int32_t placed = -1; // not placed yet
    file->run->report.wallclock += written.hasoffset == 0 ? 1 : 0;
    if (written.hasoffset == 0 && file->inzone.zone != nullptr) {
        // The first row of a wall time the autumn change repeats is its first pass, the second
        // its second, in whatever order the rows come. Any other wall time is placed now.
        placed = stamptoutc(&file->inzone, written, 0, &time, &ambiguous);
        if (placed == TIME_OK && ambiguous != 0) {
            const int64_t key = written.local * 32 + series;
            later = file->repeatedwall[key]++ % 2;
            placed = -1;
        }
    }
    if (placed < 0) {
        placed = stamptoutc(&file->inzone, written, later, &time, &ambiguous);
    }
    if (placed == TIME_NONEXISTENT) {
        time = springinstant(file, written);
    } else if (placed != TIME_OK) {
        const date::time_zone* zone = file->run->settings.inputzone;
        std::string scratch;
        std::string_view text;
        timetext(file, fields, count, &scratch, &text);
        badrow(file, line,
               "the time " + quoted(std::string(text)) + " does not exist in " +
                   (zone != nullptr ? zone->name() : "UTC"));
        return;
    }
    int64_t span = 0;
    if (file->ranged != 0 || file->endindex >= 0) {
        // The row gives its interval's end as well: the energy of (start, end].
        stamp until;
        int64_t from = 0;
        int64_t to = 0;
        int32_t twice = 0;
        if (endtime(file, fields, count, written, &until) != TIME_OK) {
            badrow(file, line, "cannot read the end of the interval");
            return;
        }
        const int64_t endwall = until.local;
        int32_t ended = stamptoutc(&file->inzone, until, later, &to, &twice);
        if (ended == TIME_NONEXISTENT) {
            // An end as the spring change begins (02:00 when 02:00 is skipped) is its instant.
            --until.local;
            ended = stamptoutc(&file->inzone, until, later, &to, &twice);
            ++to;
        }
        int32_t startstwice = 0;
        if (placed == TIME_NONEXISTENT && endwall > written.local) {
            // A start in the hour the spring change skips is the hour after the change, and
            // its end as far after it as the wall clocks say (02:00 to 02:59 is 03:00 to 04:00).
            from = time;
            to = from + (endwall - written.local);
        } else if (ended != TIME_OK ||
                   stamptoutc(&file->inzone, written, later, &from, &startstwice) != TIME_OK) {
            badrow(file, line, "the interval's end does not exist in the zone");
            return;
        }
        if (startstwice != 0 && until.local > written.local) {
            // A start the autumn change repeats: its pass is known, and the end is as far after
            // it as the wall clocks say (02:00 to 03:00 on its first pass ends at 02:00 again).
            to = from + (until.local - written.local);
        }
        if (from >= to) {
            // Around the autumn change: the passes of start and end that make the shortest
            // interval (02:45 to 02:00 is the first pass's last quarter).
            int64_t best = 0;
            for (int32_t startpass = 0; startpass < 2; ++startpass) {
                for (int32_t endpass = 0; endpass < 2; ++endpass) {
                    int64_t a = 0;
                    int64_t b = 0;
                    int32_t unused = 0;
                    if (stamptoutc(&file->inzone, written, startpass, &a, &unused) == TIME_OK &&
                        stamptoutc(&file->inzone, until, endpass, &b, &unused) == TIME_OK &&
                        b > a && (best == 0 || b - a < best)) {
                        best = b - a;
                        from = a;
                        to = b;
                    }
                }
            }
        }
        // An end written as the interval's last minute or second (00:00 to 00:59, or to
        // 00:14:59), from a start on a quarter hour, is inclusive: the interval ends a minute or
        // a second later, on a quarter hour too.
        if (from % 900 == 0 && to % 900 != 0) {
            to += (to + 60) % 900 == 0 ? 60 : (to + 1) % 900 == 0 ? 1 : 0;
        }
        span = to - from;
        if (span <= 0 || span > std::numeric_limits<uint16_t>::max()) {
            badrow(file, line, "the interval's end is not after its start, or a day away");
            return;
        }
        time = to;
        if (file->unitpower != 0) {
            total *= static_cast<double>(span) / 3600.0; // average power over the interval
        }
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
    record.span = static_cast<uint16_t>(span);
    record.line = static_cast<uint32_t>(line);
    if (missing == 0) {
        ++file->counts.rows;
    }
    addrecord(file, record);
}

} // namespace

void datarow(importfile* file, const std::string* fields, int32_t count, int64_t line) {
    const importsettings& settings = file->run->settings;
    if (file->blocks != 0 && blockheader(file, fields, count)) {
        return;
    }
    if (file->inblock == 0 && file->pass == 2) {
        file->counts.skipped += file->pass == 2 || file->speculating != 0 ? 1 : 0;
        return;
    }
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
            if (file->detect.lastread == 0 && headerlike(fields, count)) {
                // A header line after data rows: the file is made of blocks.
                --file->detect.rows;
                for (int64_t& fails : file->detect.fails) {
                    --fails;
                }
                noteblock(file, fields, count);
                file->blocks = 1;
                file->counts.skipped += file->speculating != 0 ? 1 : 0;
                return;
            }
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
    need = std::max(need, std::max(file->endindex, file->enddateindex));
    if (file->wide != 0) {
        need = file->widefirst + file->wide - 1;
    }
    if (need >= count && count == 1 && file->blocks != 0) {
        ++file->counts.skipped; // a block's title line
        return;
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
    widerow(file, day, fields + file->widefirst, file->wide, DAYSECONDS / file->wide, file->scale,
            0, line);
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

const std::string* field(const std::string* fields, int32_t count, int32_t index) {
    return index >= 0 && index < count ? &fields[index] : nullptr;
}

int32_t stored(int32_t count) {
    return count < IMPORTMAXFIELDS ? count : IMPORTMAXFIELDS;
}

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
    std::string_view end;
    if (file->ranged != 0 && !splitrange(*time, out, &end)) {
        *out = *time;
    }
    return true;
}

int32_t endtime(const importfile* file, const std::string* fields, int32_t count,
                const stamp& start, stamp* end) {
    std::string_view text;
    std::string joined;
    if (file->ranged != 0) {
        std::string_view from;
        const std::string* time = field(fields, count, file->timeindex);
        if (time == nullptr || !splitrange(*time, &from, &text)) {
            return TIME_UNREADABLE;
        }
    } else {
        const std::string* time = field(fields, count, file->endindex);
        if (time == nullptr) {
            return TIME_UNREADABLE;
        }
        text = *time;
        const std::string* day = field(fields, count, file->enddateindex);
        if (day != nullptr) {
            joined = std::string(trimmed(*day)) + " " + std::string(trimmed(*time));
            text = joined;
        }
    }
    constexpr int64_t DAY = 86400;
    if (readtime(file, text, end) == TIME_OK) {
        if (file->ranged == 0 && file->enddateindex >= 0 && file->enddateindex == file->dateindex &&
            end->local <= start.local) {
            end->local += DAY; // the start's date with an end at or after midnight
        }
        return TIME_OK;
    }
    // A time of day alone: on the start's day, or the next when not after the start.
    int64_t clock = 0;
    if (!timeofday(text, &clock)) {
        return TIME_UNREADABLE;
    }
    const int64_t day = start.local >= 0 ? start.local / DAY : (start.local - DAY + 1) / DAY;
    *end = start;
    end->local = day * DAY + clock;
    if (end->local <= start.local) {
        end->local += DAY;
    }
    return TIME_OK;
}

int32_t readtime(const importfile* file, std::string_view text, stamp* time) {
    const std::string& format = file->run->settings.timeformat;
    return !format.empty() ? parseformattedtime(format, text, time)
                           : parsetimeform(file->form, text, time);
}

int32_t readvalue(const importfile* file, const std::string& text, double* value) {
    const importsettings& settings = file->run->settings;
    if (settings.emptyzero != 0 && trimmed(text).empty()) {
        *value = 0.0;
        return VALUE_OK;
    }
    return parsevalue(text, settings.decimalcomma, file->feed.delimiter == ',' ? 1 : 0, value);
}
