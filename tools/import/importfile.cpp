#include "tools/import/importfile.h"

#include <date/tz.h>

#include <cinttypes>
#include <cstdlib>
#include <limits>

#include "tools/import/numbers.h"

namespace {

constexpr int64_t DAYSECONDS = 86400;
constexpr size_t QUOTELENGTH = 40;
constexpr int64_t REGULARSTEP = 3600; // the longest step of interval energy read without --max-gap

int64_t floordiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Field text fit for a message: short, printable.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < QUOTELENGTH; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    out += text.size() > QUOTELENGTH ? "...'" : "'";
    return out;
}

void fatal(importfile* file, const std::string& message) {
    file->run->stopped = 1;
    file->run->error = file->name + ": " + message;
    file->feed.stop = 1;
}

void badrow(importfile* file, int64_t line, const std::string& problem) {
    importrun* run = file->run;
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

bool samename(const std::string& header, const std::string& name) {
    size_t a = 0;
    size_t b = header.size();
    while (a < b && (header[a] == ' ' || header[a] == '\t')) {
        ++a;
    }
    while (b > a && (header[b - 1] == ' ' || header[b - 1] == '\t')) {
        --b;
    }
    if (b - a != name.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char x =
            header[a + i] >= 'A' && header[a + i] <= 'Z' ? header[a + i] + 32 : header[a + i];
        const char y = name[i] >= 'A' && name[i] <= 'Z' ? name[i] + 32 : name[i];
        if (x != y) {
            return false;
        }
    }
    return true;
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

int32_t readtime(const importfile* file, const std::string& text, stamp* time) {
    const std::string& format = file->run->settings.timeformat;
    return format.empty() ? parseisotime(text, time) : parseformattedtime(format, text, time);
}

// The first record: a header when a column is chosen by name or its time does not read.
// True when it was a header.
bool takeheader(importfile* file, const csvfeed& feed) {
    const importsettings& settings = file->run->settings;
    file->timeindex = columnnumber(settings.timecolumn);
    file->valueindex = columnnumber(settings.valuecolumn);
    const int32_t stored = feed.count < IMPORTMAXFIELDS ? feed.count : IMPORTMAXFIELDS;
    if (file->timeindex < 0 || file->valueindex < 0) {
        for (int32_t i = 0; i < stored; ++i) {
            const std::string& name = feed.fields[static_cast<size_t>(i)];
            if (file->timeindex < 0 && samename(name, settings.timecolumn)) {
                file->timeindex = i;
            }
            if (file->valueindex < 0 && samename(name, settings.valuecolumn)) {
                file->valueindex = i;
            }
        }
        if (file->timeindex < 0 || file->valueindex < 0) {
            const std::string& missing =
                file->timeindex < 0 ? settings.timecolumn : settings.valuecolumn;
            fatal(file, "the first line has no column named " + quoted(missing));
        }
        return true;
    }
    stamp time;
    return file->timeindex >= stored ||
           readtime(file, feed.fields[static_cast<size_t>(file->timeindex)], &time) != TIME_OK;
}

// Energy over (start, end] in UTC seconds, placed in the zone's standard time.
void placeenergy(importfile* file, int64_t start, int64_t end, double energy) {
    const int64_t offset = standardoffset(&file->zone, end);
    spreadenergy(&file->table, start + offset, end + offset, energy);
}

void flushpending(importfile* file, int64_t step) {
    if (file->pending != 0 && step > 0) {
        placeenergy(file, file->pendingtime - step, file->pendingtime, file->pendingenergy);
    }
    file->pending = 0;
}

// A step of interval energy is data (the row's energy covers it) when it is no longer than
// --max-gap, or no longer than an hour and than the step before it: a file of hourly rows is
// read as such, while a step longer than the one before it, or than an hour, is a gap.
bool intervaldata(const importfile* file, int64_t step, int64_t before) {
    return step <= file->run->settings.maxgap || (step <= REGULARSTEP && step <= before);
}

void placeinterval(importfile* file, int64_t time, int64_t step, bool data, int32_t missing,
                   double energy) {
    if (file->pending != 0) {
        flushpending(file, data ? step : file->laststep);
    }
    if (data) {
        file->laststep = step;
    }
    if (missing != 0) {
        return;
    }
    if (data) {
        placeenergy(file, time - step, time, energy);
    } else {
        file->pending = 1;
        file->pendingtime = time;
        file->pendingenergy = energy;
    }
}

void intervalrow(importfile* file, int64_t time, int32_t missing, double energy) {
    if (file->haveprevious == 0) {
        placeinterval(file, time, 0, false, missing, energy);
        return;
    }
    const int64_t step = time - file->previous;
    if (file->deferred != 0) {
        // The file's first step has none before it: the one after it stands in.
        file->deferred = 0;
        placeinterval(file, file->deferredtime, file->deferredstep,
                      intervaldata(file, file->deferredstep, step), file->deferredmissing,
                      file->deferredenergy);
    } else if (file->previousstep == 0 && !intervaldata(file, step, 0) && step <= REGULARSTEP) {
        // The file's first step, too long to be data by itself: the next one decides.
        file->deferred = 1;
        file->deferredtime = time;
        file->deferredstep = step;
        file->deferredmissing = missing;
        file->deferredenergy = energy;
        file->previousstep = step;
        return;
    }
    const bool data = intervaldata(file, step, file->previousstep);
    file->previousstep = step;
    placeinterval(file, time, step, data, missing, energy);
}

// Counter energy since the last reading taken, unless a gap lies between.
void counterstep(importfile* file, int64_t time, double energy) {
    if (time - file->valuetime <= file->run->settings.maxgap) {
        placeenergy(file, file->valuetime, time, energy);
    }
    file->valuetime = time;
}

void counterrow(importfile* file, int64_t time, double reading) {
    if (file->havevalue == 0) {
        file->havevalue = 1;
        file->value = reading;
        file->lastreading = reading;
        file->valuetime = time;
        return;
    }
    if (file->dropped != 0) {
        file->dropped = 0;
        if (reading < file->lastreading) {
            // The counter did start again from 0: the drop's reading is its energy.
            file->value = file->dropreading;
            counterstep(file, file->droptime, file->dropreading);
        }
        // Else the drop was a misreading, passed over like a row without a value.
    }
    if (reading < file->value * 0.5) {
        // A reset or one bad reading: the next reading tells which.
        file->dropped = 1;
        file->droptime = time;
        file->dropreading = reading;
        return;
    }
    double energy = 0.0;
    if (reading >= file->value) {
        energy = reading - file->value;
        file->value = reading;
    }
    file->lastreading = reading;
    counterstep(file, time, energy);
}

void powerrow(importfile* file, int64_t time, double power) {
    if (file->havevalue != 0 && time - file->valuetime <= file->run->settings.maxgap) {
        const int64_t offset = standardoffset(&file->zone, time);
        spreadpower(&file->table, file->valuetime + offset, time + offset, file->value, power);
    }
    file->havevalue = 1;
    file->value = power;
    file->valuetime = time;
}

void onlongrow(void* user, int64_t line) {
    badrow(static_cast<importfile*>(user), line,
           "the row is longer than " + std::to_string(CSVMAXROW) + " bytes; skipped");
}

void onrecord(void* user, const csvfeed& feed) {
    importfile* file = static_cast<importfile*>(user);
    const importsettings& settings = file->run->settings;
    ++file->records;
    if (file->records == 1 && takeheader(file, feed)) {
        return;
    }
    const int64_t line = feed.recordline;
    const int32_t stored = feed.count < IMPORTMAXFIELDS ? feed.count : IMPORTMAXFIELDS;
    if (file->timeindex >= stored || file->valueindex >= stored) {
        badrow(file, line,
               "no column " + std::to_string(1 + (file->timeindex >= stored ? file->timeindex
                                                                            : file->valueindex)));
        return;
    }
    const std::string& timetext = feed.fields[static_cast<size_t>(file->timeindex)];
    const std::string& valuetext = feed.fields[static_cast<size_t>(file->valueindex)];
    stamp written;
    if (readtime(file, timetext, &written) != TIME_OK) {
        badrow(file, line, "cannot read the time " + quoted(timetext));
        return;
    }
    int64_t time = 0;
    const int64_t after =
        file->haveprevious != 0 ? file->previous : std::numeric_limits<int64_t>::min();
    if (stamptoutc(&file->zone, written, after, &time) != TIME_OK) {
        badrow(file, line,
               "the time " + quoted(timetext) + " does not exist in " +
                   (settings.zone != nullptr ? settings.zone->name() : "UTC"));
        return;
    }
    if (file->haveprevious != 0 && time <= file->previous) {
        badrow(file, line,
               std::string(time == file->previous ? "the time repeats " : "the time goes back ") +
                   quoted(timetext));
        return;
    }
    double value = 0.0;
    const int32_t read =
        parsevalue(valuetext, settings.decimalcomma, feed.delimiter == ',' ? 1 : 0, &value);
    if (read == VALUE_UNREADABLE || read == VALUE_TOOLARGE) {
        badrow(
            file, line,
            std::string(read == VALUE_TOOLARGE ? "value out of range " : "cannot read the value ") +
                quoted(valuetext));
        return;
    }
    if (settings.kind == IMPORTKIND_COUNTER && read == VALUE_OK && value < 0.0) {
        badrow(file, line, "negative counter reading " + quoted(valuetext));
        return;
    }
    // Room for the longest span this row can fill: its own step and a pending one before it,
    // each at most the gap or an hour, a day either side for the standard-time offset.
    const int64_t offset = standardoffset(&file->zone, time);
    const int64_t reach = settings.maxgap > REGULARSTEP ? settings.maxgap : REGULARSTEP;
    if (!reservedays(&file->table, floordiv(time + offset - 2 * reach, DAYSECONDS) - 1,
                     floordiv(time + offset, DAYSECONDS) + 1)) {
        badrow(file, line,
               "the time " + quoted(timetext) + " is more than " +
                   std::to_string(settings.maxdays) + " days from the other rows");
        return;
    }
    value *= settings.scale;
    if (read == VALUE_OK) {
        ++file->run->rows;
    }
    if (settings.kind == IMPORTKIND_INTERVAL) {
        intervalrow(file, time, read == VALUE_MISSING ? 1 : 0, value);
    } else if (read == VALUE_OK && settings.kind == IMPORTKIND_COUNTER) {
        counterrow(file, time, value);
    } else if (read == VALUE_OK) {
        powerrow(file, time, value);
    }
    file->haveprevious = 1;
    file->previous = time;
}

} // namespace

void importbegin(importrun* run, const importsettings& settings) {
    run->settings = settings;
    run->total.maxdays = settings.maxdays;
}

void filebegin(importfile* file, importrun* run, const std::string& name) {
    file->run = run;
    file->name = name;
    file->table.maxdays = run->settings.maxdays;
    file->zone.zone = run->settings.zone;
    csvbegin(&file->feed, run->settings.delimiter, onrecord, onlongrow, file);
}

int32_t filefeed(importfile* file, const uint8_t* data, size_t size) {
    if (file->run->stopped == 0 && csvfeedbytes(&file->feed, data, size) != 0) {
        fatal(file, "out of memory reading the CSV");
    }
    return file->run->stopped != 0 ? -1 : 0;
}

int32_t filefinish(importfile* file) {
    if (csvend(&file->feed) != 0 && file->run->stopped == 0) {
        fatal(file, "out of memory reading the CSV");
    }
    if (file->run->stopped != 0) {
        return -1;
    }
    if (file->deferred != 0) {
        // Two rows farther apart than --max-gap and nothing after them: a gap.
        file->deferred = 0;
        placeinterval(file, file->deferredtime, file->deferredstep, false, file->deferredmissing,
                      file->deferredenergy);
    }
    // A counter's steep drop that no reading follows is left out: it may be a misreading.
    flushpending(file, file->laststep);
    if (!mergetable(&file->run->total, file->table)) {
        fatal(file, "the files together span more than " +
                        std::to_string(file->run->settings.maxdays) + " days");
        return -1;
    }
    file->table.days.clear();
    file->table.days.shrink_to_fit();
    return 0;
}
