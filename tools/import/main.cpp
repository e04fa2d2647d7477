// quorvex-import: writes a quodata.txt and a quorvex.ini from CSV exports of timestamped
// readings.
//
//     quorvex-import [--kind auto|interval|counter|power] [--unit Wh|kWh|W|kW]
//                    [--time COLUMN] [--date COLUMN] [--value COLUMN]... [--where
//                    COLUMN=PATTERN]...
//                    [--layout wide|long] [--label start|end] [--empty zero|missing]
//                    [--channel SUFFIX] [--tz ZONE] [--input-tz ZONE] [--time-format FORMAT]
//                    [--max-gap MINUTES] [--delimiter comma|semicolon|tab] [--decimal-comma]
//                    [--meter FILE] [--keep-going] [--strict] [--dry-run] [--force]
//                    --out FOLDER FILE...
//     quorvex-import --ha-db FILE --statistic ID [--tz ZONE] [--max-gap MINUTES] [--meter FILE]
//                    [--keep-going] [--dry-run] [--force] --out FOLDER
//
// How it reads:
// - Only regular files (not a device or a pipe), through libcsv in blocks, at most twice: the
//   first pass finds the header (after any preamble: the lines before the first row whose
//   time reads, or before the first line holding the named columns), the time form (the one
//   of a fixed list that reads the most rows of the whole column; day and month order settled
//   by values above 12, refused when still open), the layout (a date and 24, 48, 96 or 288
//   values make a wide row) and the series (a text column whose values differ at one instant).
//   It reads the rows too, in the form the first row shows; a second pass reads them again
//   only when that was wrong, when series are to be told apart, or for NEM12. The delimiter
//   is the one of tab, semicolon and comma on the most of the first 16 lines. Values take a
//   point, or a comma when --decimal-comma is given or when the delimiter is not a comma and
//   the value has one comma and no point. Rows are kept as small records and ordered by
//   instant; exact repeats are dropped, different values at one instant are bad rows.
// - A time with an offset is an instant; one without is the wall clock of --input-tz (default
//   UTC when the time column's name says so, else --tz, default the system's zone, UTC when
//   that is unknown). The first row of a wall time the autumn change repeats is its first pass,
//   the second its second pass; an end time at the end of the repeated hour written twice is
//   the change, then the hour after; a wall time the spring change skips is the change. The
//   log's days and quarters are --tz's standard time all year. With --label start (or a time
//   column named like a start), interval energy covers the median step after each time.
// - The unit comes from --unit, else the value column's header, else kWh (W for power).
//   --kind auto: power for a power unit or word in the value column's name or the series
//   --where selects (its interval's mean when the name says interval or average), a counter
//   reset daily when the values rise through each day and fall near 0 at most once a day, a
//   counter when the values rarely fall and are large against their steps, else interval
//   energy. Interval values in W or kW are the interval's average power. Interval energy covers
//   (previous time, this time]; a row after a gap, and a file's first row, cover one step: the next
//   row's. A counter gives the difference of consecutive readings, with resets, misreadings and
//   jitter followed as before; power is integrated along the straight line between samples. Several
//   --value columns are summed per row; --where keeps the rows whose columns match ('*' any run).
// - Gaps: rows farther apart than --max-gap (default the larger of 30 minutes and twice the
//   median step) have a gap between them whose energy is not placed but reported, except a
//   counter that did not move, whose gap quarters are 0. For interval energy a step of up to
//   an hour that is no longer than the step before it is data too. A quarter that data covers
//   less than half of is written as "?".
// - Several files are read one after the other, then integrated in time order (a counter
//   carries from one file into the next) and merged quarter by quarter: quarters
//   covered by two files together no more than fully are added; otherwise the file covering
//   more of the quarter wins (the earlier on a tie), so a file given twice counts once.
// - Bad rows are reported as "FILE:LINE: problem" on stderr, the first 10, then counted;
//   --strict stops at the first. Checks before writing (runchecks.h: bad rows above 1%, a
//   quarter above 250 kWh, production centred away from midday; a constant value column, a
//   series or channel to choose) refuse with status 1 unless --keep-going. A refusal offers
//   fixes: each is dry-run, and those that pass every check are printed last as "  try:"
//   lines, best first. A summary on stderr ends every run.
// - Writing: an existing quodata.txt or quorvex.ini in --out is an error (before anything is
//   read) unless --force; --out and its parents are made when missing. Both files are replaced
//   whole, so a failed import leaves no log behind; --dry-run writes nothing. The ini names
//   the meter file given with --meter by its absolute path, after checking that it opens.
// - Exit status: 0 written, 1 a data or file error (running out of memory too), 2 a bad
//   command line.
// - Progress: a line on stderr when it is a terminal and the inputs exceed 4 MiB.
#include <CLI/CLI.hpp>
#include <date/tz.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "household/lastlog.h"
#include "household/meterfile.h"
#include "platform/kernel/syskernel.h"
#include "tools/import/hadbplace.h"
#include "tools/import/importfile.h"
#include "tools/import/logtext.h"
#include "tools/import/runchecks.h"
#include "tools/import/summary.h"
#include "tools/import/writeout.h"

namespace {

constexpr int32_t EXITDATA = 1;
constexpr int32_t EXITUSAGE = 2;
constexpr size_t BLOCKSIZE = 65536;
constexpr int64_t PROGRESSBYTES = 4 * 1024 * 1024;
constexpr int64_t MAXGAPMINUTES = 7 * 24 * 60;
constexpr const char* LOGNAME = "quodata.txt";
constexpr const char* ININAME = "quorvex.ini";

std::array<uint8_t, BLOCKSIZE> block;

struct progress {
    int32_t shown = 0; // 1 when a line is being shown
    int64_t total = 0;
    int64_t done = 0;
    int32_t percent = -1;
};

progress importprogress;

void showprogress(const std::string& name) {
    if (importprogress.shown == 0 || importprogress.total <= 0) {
        return;
    }
    const int32_t percent = static_cast<int32_t>(importprogress.done * 100 / importprogress.total);
    if (percent != importprogress.percent) {
        importprogress.percent = percent;
        std::fprintf(stderr, "\rquorvex-import: %3d%% %s\033[K", percent, name.c_str());
        std::fflush(stderr);
    }
}

void endprogress() {
    if (importprogress.shown != 0) {
        std::fprintf(stderr, "\r\033[K");
        importprogress.shown = 0;
    }
}

int32_t fail(int32_t status, const std::string& message) {
    endprogress();
    std::fprintf(stderr, "quorvex-import: %s\n", message.c_str());
    return status;
}

// True when a column argument is a usable number or a name.
bool columnok(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        return true;
    }
    return text.size() <= 6 && std::atoi(text.c_str()) >= 1 &&
           std::atoi(text.c_str()) <= IMPORTMAXFIELDS;
}

// Reads one file in blocks into the run; false once the run has stopped. Only a regular file
// is read: a device or a pipe could go on without end (the open does not block on a FIFO).
bool readfile(importrun* run, const std::string& path) {
    int64_t filesize = 0;
    const int32_t fd = sysopenregular(path.c_str(), &filesize);
    if (fd == SYSOPEN_FAILED) {
        run->stopped = 1;
        run->error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (fd == SYSOPEN_NOTREGULAR) {
        run->stopped = 1;
        run->error = "cannot read " + path + ": it is not a regular file";
        return false;
    }
    auto file = std::make_unique<importfile>();
    filebegin(file.get(), run, path, filesize);
    // Two passes at most: the first settles the header, the time form and the layout, and
    // reads the rows when their first one showed the form right.
    for (int32_t pass = 1; pass <= 2; ++pass) {
        if (pass == 2) {
            const int32_t rewound = filerewind(file.get());
            if (rewound == 1) {
                importprogress.done += filesize;
                break; // the first pass read the rows
            }
            if (rewound != 0 || lseek(fd, 0, SEEK_SET) != 0) {
                if (run->stopped == 0) {
                    run->stopped = 1;
                    run->error = "cannot read " + path + " again: " + std::strerror(errno);
                }
                break;
            }
        }
        ssize_t got = 0;
        while ((got = read(fd, block.data(), block.size())) != 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                if (run->stopped == 0) {
                    run->stopped = 1;
                    run->error = "cannot read " + path + ": " + std::strerror(errno);
                }
                break;
            }
            importprogress.done += static_cast<int64_t>(got);
            showprogress(path);
            if (filefeed(file.get(), block.data(), static_cast<size_t>(got)) != 0) {
                break;
            }
        }
        if (run->stopped != 0) {
            break;
        }
    }
    close(fd);
    return filefinish(file.get()) == 0;
}

// meter-max-per-day for a meter file: twice its largest daily difference, at least 16 kWh (also
// when the file does not read as a meter file: the viewer names its problem at start).
double fittedmetermax(const std::string& meter) {
    meterrows rows{};
    fileproblem problem{};
    if (readmeterrows(meter.c_str(), &rows, &problem) != 0) {
        return 16;
    }
    const double fitted = 2 * largestdailydifference(&rows);
    freemeterrows(&rows);
    return fitted > 16 ? fitted : 16;
}

int32_t writefiles(const std::string& folder, const std::string& log, const std::string& ini) {
    std::string logtemp;
    std::string initemp;
    std::string error;
    if (writetemporary(folder, log, &logtemp, &error) != 0) {
        return fail(EXITDATA, error);
    }
    if (writetemporary(folder, ini, &initemp, &error) != 0) {
        unlink(logtemp.c_str());
        return fail(EXITDATA, error);
    }
    const std::string inipath = folder + "/" + ININAME;
    const std::string logpath = folder + "/" + LOGNAME;
    if (std::rename(initemp.c_str(), inipath.c_str()) != 0) {
        const int saved = errno;
        unlink(initemp.c_str());
        unlink(logtemp.c_str());
        return fail(EXITDATA, "cannot write " + inipath + ": " + std::strerror(saved));
    }
    if (std::rename(logtemp.c_str(), logpath.c_str()) != 0) {
        const int saved = errno;
        unlink(logtemp.c_str());
        return fail(EXITDATA, "cannot write " + logpath + ": " + std::strerror(saved));
    }
    return 0;
}

// Splits COLUMN=PATTERN.
bool whereok(const std::string& text, importwhere* where) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    where->column = text.substr(0, equals);
    where->pattern = text.substr(equals + 1);
    return columnok(where->column);
}

const date::time_zone* zonenamed(const std::string& name, std::string* error) {
    try {
        return date::locate_zone(name);
    } catch (const std::exception& failure) {
        *error = "unknown time zone " + name + ": " + failure.what();
        return nullptr;
    }
}

// The command line as given: what a fix replaces before its dry run.
struct commandline {
    std::string kind = "auto";
    std::string unit;
    std::string timecolumn = "1";
    std::string datecolumn;
    std::vector<std::string> valuecolumns;
    std::vector<std::string> wheres;
    std::string layout;
    std::string label;
    std::string empty = "missing";
    std::string channel;
    std::string tz;
    std::string inputtz;
    std::string meter;
    std::string delimiter;
    std::string timeformat;
    std::string out;
    bool force = false;
    bool strict = false;
    bool keepgoing = false;
    bool dryrun = false;
    bool decimalcomma = false;
    int64_t maxgap = 0;
    std::vector<std::string> files;
    std::string hadb;      // a Home Assistant database read instead of the files
    std::string statistic; // and the statistic read from it
};

// -1 when the command line holds an import; else the status to end with.
int32_t parsecommandline(int argc, char** argv, commandline* c) {
    CLI::App app{"Writes a quodata.txt and a quorvex.ini from CSV exports of timestamped "
                 "readings. Before writing it checks what it read; a refusal ends with the "
                 "fixes that pass every check, each as a line '  try: OPTIONS' of options to "
                 "add to the same command.",
                 "quorvex-import"};
    app.set_version_flag("--version", "quorvex-import 1.0");
    app.add_option("--kind", c->kind,
                   "auto (default: from the unit, the header and the values), interval (energy "
                   "per interval; with --unit W or kW its average power), counter or power")
        ->check(CLI::IsMember({"auto", "interval", "counter", "power"}));
    app.add_option("--unit", c->unit,
                   "Wh, kWh, W or kW (default: from the value column's header, else kWh for "
                   "energy, W for power)")
        ->check(CLI::IsMember({"Wh", "kWh", "W", "kW"}));
    app.add_option("--time", c->timecolumn, "time column: header name or 1-based number");
    app.add_option("--date", c->datecolumn, "date column, joined with --time's time of day");
    // One value per --value and --where: the file names after them stay files.
    app.add_option("--value", c->valuecolumns,
                   "value column: header name, '*' pattern or 1-based number; in a file of "
                   "blocks, the blocks whose header has it; repeated: summed per row")
        ->allow_extra_args(false);
    app.add_option("--where", c->wheres,
                   "COLUMN=PATTERN: only rows whose column matches ('*' any characters); "
                   "repeatable, all must match")
        ->allow_extra_args(false);
    app.add_option("--layout", c->layout, "wide: one row per day of 24, 48, 96 or 288 values")
        ->check(CLI::IsMember({"wide", "long"}));
    app.add_option("--label", c->label,
                   "a time labels its interval's start or end (default: what the time "
                   "column's name says, else end)")
        ->check(CLI::IsMember({"start", "end"}));
    app.add_option("--empty", c->empty, "an empty value is zero or missing (default)")
        ->check(CLI::IsMember({"zero", "missing"}));
    app.add_option("--channel", c->channel, "NEM12: the channel (NMI suffix) to read, such as E1");
    app.add_option("--tz", c->tz,
                   "time zone whose standard time makes the log's days (default: the "
                   "system's)");
    app.add_option("--input-tz", c->inputtz,
                   "time zone of times written without an offset (default: UTC when the time "
                   "column's name says so, else --tz)");
    app.add_option("--meter", c->meter, "a date,reading CSV of meter readings to name in the ini");
    app.add_flag("--force", c->force, "replace an existing quodata.txt and quorvex.ini");
    app.add_flag("--strict", c->strict, "stop at the first bad row");
    app.add_flag("--keep-going", c->keepgoing,
                 "write even when more than 1% of the rows are bad or a check fails");
    app.add_flag("--dry-run", c->dryrun, "read and report, write nothing");
    app.add_option("--delimiter", c->delimiter, "comma, semicolon or tab (default: detected)")
        ->check(CLI::IsMember({"comma", "semicolon", "tab", ",", ";"}));
    app.add_flag("--decimal-comma", c->decimalcomma, "values use a decimal comma");
    app.add_option("--time-format", c->timeformat,
                   "a date::parse format of the times (default: detected)");
    app.add_option("--max-gap", c->maxgap,
                   "minutes without data that make a gap (default: 30, or twice the median "
                   "step when longer)")
        ->check(CLI::Range(static_cast<int64_t>(1), MAXGAPMINUTES));
    app.add_option("--out", c->out,
                   "folder to write quodata.txt and quorvex.ini in (made when missing)")
        ->required();
    app.add_option("--ha-db", c->hadb,
                   "a Home Assistant database (SQLite) to read, read-only, instead of CSV files");
    app.add_option("--statistic", c->statistic,
                   "with --ha-db: the statistic to read, such as sensor.solar_energy (without "
                   "a value: list them)")
        ->expected(0, 1);
    CLI::Option* fileoption = app.add_option("FILE", c->files, "CSV files");
    // Required unless a database is read.
    bool database = false;
    for (int i = 1; i < argc; ++i) {
        database = database || std::strncmp(argv[i], "--ha-db", 7) == 0;
    }
    fileoption->required(!database);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : EXITUSAGE;
    }
    if (c->hadb.empty() == c->files.empty()) {
        return fail(EXITUSAGE, c->hadb.empty() ? "give the CSV files to read, or --ha-db FILE"
                                               : "--ha-db reads a database instead of CSV files; "
                                                 "give one or the other");
    }
    if (c->hadb.empty() && app.count("--statistic") > 0) {
        return fail(EXITUSAGE, "--statistic chooses what --ha-db reads; give --ha-db FILE too");
    }
    if (!c->hadb.empty()) {
        for (const char* option : {"--kind", "--unit", "--time", "--date", "--value", "--where",
                                   "--layout", "--label", "--empty", "--channel", "--input-tz",
                                   "--delimiter", "--decimal-comma", "--time-format", "--strict"}) {
            if (app.count(option) > 0) {
                return fail(EXITUSAGE, std::string(option) +
                                           " does not apply to --ha-db: the statistic's own "
                                           "unit and UTC times are read");
            }
        }
    }
    return -1;
}

// The settings a command line makes; 0, or EXITUSAGE with the problem in *error.
int32_t makesettings(const commandline& c, importsettings* settings, std::string* error) {
    settings->kind = c.kind == "counter"    ? IMPORTKIND_COUNTER
                     : c.kind == "power"    ? IMPORTKIND_POWER
                     : c.kind == "interval" ? IMPORTKIND_INTERVAL
                                            : IMPORTKIND_AUTO;
    // Interval values may be in a power unit: the interval's average power.
    if (!c.unit.empty() &&
        (settings->kind == IMPORTKIND_COUNTER || settings->kind == IMPORTKIND_POWER) &&
        (c.unit == "W" || c.unit == "kW") != (settings->kind == IMPORTKIND_POWER)) {
        *error = "--unit " + c.unit + " does not fit --kind " + c.kind;
        return EXITUSAGE;
    }
    settings->unit = c.unit;
    std::vector<std::string> valuecolumns = c.valuecolumns;
    settings->timeauto = c.timecolumn == "1" && c.datecolumn.empty() ? 1 : 0;
    settings->valueauto = c.valuecolumns.empty() ? 1 : 0;
    if (valuecolumns.empty()) {
        valuecolumns.push_back("2");
    }
    if (valuecolumns.size() > static_cast<size_t>(IMPORTMAXVALUES) ||
        c.wheres.size() > static_cast<size_t>(IMPORTMAXWHERE)) {
        *error = "at most " + std::to_string(IMPORTMAXVALUES) + " --value and " +
                 std::to_string(IMPORTMAXWHERE) + " --where";
        return EXITUSAGE;
    }
    bool columns = columnok(c.timecolumn) && (c.datecolumn.empty() || columnok(c.datecolumn));
    for (const std::string& column : valuecolumns) {
        columns = columns && columnok(column);
    }
    if (!columns) {
        *error =
            "a column is a header name or a number from 1 to " + std::to_string(IMPORTMAXFIELDS);
        return EXITUSAGE;
    }
    settings->timecolumn = c.timecolumn;
    settings->datecolumn = c.datecolumn;
    settings->values = static_cast<int32_t>(valuecolumns.size());
    for (size_t i = 0; i < valuecolumns.size(); ++i) {
        settings->valuecolumns[i] = valuecolumns[i];
    }
    settings->wherecount = static_cast<int32_t>(c.wheres.size());
    for (size_t i = 0; i < c.wheres.size(); ++i) {
        if (!whereok(c.wheres[i], &settings->wheres[i])) {
            *error = "--where " + c.wheres[i] + ": give COLUMN=PATTERN";
            return EXITUSAGE;
        }
    }
    settings->layout = c.layout == "wide"   ? LAYOUT_WIDE
                       : c.layout == "long" ? LAYOUT_LONG
                                            : LAYOUT_AUTO;
    settings->labelstart = c.label == "start" ? 1 : 0;
    settings->labelgiven = c.label.empty() ? 0 : 1;
    settings->emptyzero = c.empty == "zero" ? 1 : 0;
    settings->channel = c.channel;
    settings->delimiter = c.delimiter == "semicolon" || c.delimiter == ";" ? ';'
                          : c.delimiter == "tab"                           ? '\t'
                          : c.delimiter.empty()                            ? 0
                                                                           : ',';
    settings->decimalcomma = c.decimalcomma ? 1 : 0;
    settings->timeformat = c.timeformat;
    settings->maxgap = c.maxgap * 60;
    settings->strict = c.strict ? 1 : 0;
    settings->keepgoing = c.keepgoing ? 1 : 0;
    if (!c.tz.empty()) {
        settings->zone = zonenamed(c.tz, error);
        if (settings->zone == nullptr) {
            return EXITUSAGE;
        }
    } else {
        try {
            settings->zone = date::current_zone();
        } catch (const std::exception&) {
            settings->zone = nullptr; // UTC
        }
    }
    settings->inputzone = settings->zone;
    settings->inputzonegiven = c.inputtz.empty() ? 0 : 1;
    if (!c.inputtz.empty()) {
        settings->inputzone = zonenamed(c.inputtz, error);
        if (settings->inputzone == nullptr) {
            return EXITUSAGE;
        }
    }
    return 0;
}

// The folder and the meter file: checked before anything is read.
int32_t checkoutput(const commandline& c, std::string* meterpath, double* metermax) {
    std::error_code error;
    for (const char* name : {LOGNAME, ININAME}) {
        if (!c.dryrun && !c.force &&
            std::filesystem::exists(std::filesystem::path(c.out) / name, error)) {
            return fail(EXITDATA, (std::filesystem::path(c.out) / name).string() +
                                      " exists; --force replaces it");
        }
    }
    if (std::filesystem::exists(c.out, error) && !std::filesystem::is_directory(c.out, error)) {
        return fail(EXITUSAGE, "--out " + c.out + " is not a folder");
    }
    if (!c.meter.empty()) {
        FILE* check = std::fopen(c.meter.c_str(), "rb");
        if (check == nullptr) {
            return fail(EXITDATA,
                        "cannot open the meter file " + c.meter + ": " + std::strerror(errno));
        }
        std::fclose(check);
        *meterpath = std::filesystem::absolute(c.meter, error).lexically_normal().string();
        if (error) {
            return fail(EXITDATA, "cannot resolve the meter file " + c.meter);
        }
        *metermax = fittedmetermax(c.meter);
    }
    return 0;
}

// One import read and checked: the run, its totals, and the refusal when a check failed.
struct outcome {
    std::unique_ptr<importrun> run;
    summary totals;
    bool any = false;
    int64_t first = 0;
    int64_t last = 0;
    std::string refusal; // empty: it may be written
    std::string choices; // a database's statistics to choose from, as try: lines
};

// Reads every file into a run, integrates it and checks it.
void importall(const importsettings& settings, const commandline& c, outcome* result) {
    result->run = std::make_unique<importrun>();
    importrun* run = result->run.get();
    importbegin(run, settings);
    if (!c.hadb.empty()) {
        importhadb(run, c.hadb, c.statistic, &result->choices);
    }
    for (const std::string& path : c.files) {
        if (!readfile(run, path)) {
            break;
        }
    }
    if (run->stopped == 0) {
        runfinish(run);
    }
    if (run->stopped != 0) {
        result->refusal = run->error;
        return;
    }
    result->any = writtenspan(run->total, &result->first, &result->last);
    result->totals = summarize(*run, result->any, result->first, result->last);
    result->refusal = checkrun(run, result->totals, result->any);
}

// The command line with a fix's options in place of the same options.
commandline withfix(commandline c, const importfix& fix) {
    bool values = false;
    bool wheres = false;
    for (const importoption& option : fix.options) {
        const std::string& v = option.value;
        if (option.name == "--value") {
            c.valuecolumns.resize(values ? c.valuecolumns.size() : 0);
            c.valuecolumns.push_back(v);
            values = true;
        } else if (option.name == "--where") {
            c.wheres.resize(wheres ? c.wheres.size() : 0);
            c.wheres.push_back(v);
            wheres = true;
        } else if (option.name == "--time") {
            c.timecolumn = v;
        } else if (option.name == "--date") {
            c.datecolumn = v;
        } else if (option.name == "--kind") {
            c.kind = v;
        } else if (option.name == "--unit") {
            c.unit = v;
        } else if (option.name == "--label") {
            c.label = v;
        } else if (option.name == "--input-tz") {
            c.inputtz = v;
        } else if (option.name == "--channel") {
            c.channel = v;
        } else if (option.name == "--layout") {
            c.layout = v;
        } else if (option.name == "--time-format") {
            c.timeformat = v;
        } else if (option.name == "--max-gap") {
            c.maxgap = std::atoll(v.c_str());
        }
    }
    return c;
}

// Whether the command with a fix passes every check; the fixes its own refusal offers when not.
bool fixpasses(const commandline& c, const importfix& fix, std::vector<importfix>* further,
               int64_t* days = nullptr) {
    importsettings settings;
    std::string error;
    if (makesettings(withfix(c, fix), &settings, &error) != 0) {
        return false;
    }
    settings.report = nullptr;
    outcome trial;
    importall(settings, c, &trial);
    if (further != nullptr && !trial.refusal.empty()) {
        *further = trial.run->fixes;
    }
    if (days != nullptr) {
        *days = trial.last - trial.first + 1;
    }
    return trial.refusal.empty();
}

// Of day-first and month-first readings that both pass, the one whose days run on: the other
// scatters consecutive dates over months (1/2, 1/3, 1/4 read as the first of each month), so
// it is left out when it spans more than twice the days.
std::vector<importfix> runningdates(const std::vector<importfix>& working,
                                    const std::vector<int64_t>& spans) {
    if (working.size() < 2) {
        return working;
    }
    for (const importfix& fix : working) {
        if (fix.options.size() != 1 || fix.options.front().name != "--time-format") {
            return working;
        }
    }
    const int64_t least = *std::min_element(spans.begin(), spans.end());
    std::vector<importfix> kept;
    for (size_t i = 0; i < working.size(); ++i) {
        if (spans[i] <= 2 * least + 1) {
            kept.push_back(working[i]);
        }
    }
    return kept;
}

bool ownchoice(const importfix& fix) {
    const std::string& name = fix.options.front().name;
    return name == "--where" || name == "--channel";
}

// The fixes that pass every check when the command is run again with them, best first. A fix
// whose own dry run refuses with fixes of its own (a series still to choose) is offered with
// each of those that passes; a series or channel of the user's own choosing that still needs
// a fix (another value column) is offered with the first of its fixes that passes.
std::vector<importfix> workingfixes(const commandline& c, const std::vector<importfix>& fixes) {
    constexpr size_t MOSTTRIALS = 40;
    std::vector<importfix> working;
    std::vector<int64_t> spans;
    size_t trials = 0;
    for (const importfix& fix : fixes) {
        std::vector<importfix> further;
        if (++trials > MOSTTRIALS) {
            break;
        }
        int64_t days = 0;
        if (fixpasses(c, fix, &further, &days)) {
            working.push_back(fix);
            spans.push_back(days);
            continue;
        }
        for (const importfix& next : further) {
            // Only a choice that is the user's own is added to a fix, or one fix to such a
            // choice: another guess on top of a guess could pass the checks and still be wrong.
            if (!ownchoice(next) && !ownchoice(fix)) {
                continue;
            }
            importfix both = fix;
            both.options.insert(both.options.end(), next.options.begin(), next.options.end());
            int64_t days = 0;
            if (++trials <= MOSTTRIALS && fixpasses(c, both, nullptr, &days)) {
                working.push_back(both);
                spans.push_back(days);
                if (!ownchoice(next)) {
                    break;
                }
            }
        }
    }
    return runningdates(working, spans);
}

int32_t refuse(const commandline& c, const outcome& result) {
    const std::vector<importfix> fixes = workingfixes(c, result.run->fixes);
    std::string text = result.refusal + "; nothing written";
    for (const importfix& fix : fixes) {
        text += "\n  try: " + fixtext(fix);
    }
    fail(EXITDATA, text);
    std::fputs(result.choices.c_str(), stderr);
    return EXITDATA;
}

int32_t writeresult(const commandline& c, const outcome& result, const std::string& meterpath,
                    double metermax, const std::string& zone) {
    const int64_t days = result.last - result.first + 1;
    if (c.dryrun) {
        std::printf("quorvex-import: %" PRId64 " days read; nothing written (--dry-run)\n", days);
        return 0;
    }
    std::error_code error;
    std::filesystem::create_directories(c.out, error);
    if (error) {
        return fail(EXITDATA, "cannot make the folder " + c.out + ": " + error.message());
    }
    const int32_t status = writefiles(c.out, logtext(result.run->total, result.first, result.last),
                                      initext(meterpath, metermax, zone));
    if (status == 0) {
        const std::string log = (std::filesystem::path(c.out) / LOGNAME).string();
        std::printf("quorvex-import: %" PRId64 " days written to %s\n", days, log.c_str());
        // The desktop entry opens the log written last; a note when it cannot be remembered.
        const int32_t remembered = rememberlog(log.c_str());
        std::array<char, lastlogpathsize> file{};
        if (remembered != 0 && lastlogfile(file.data(), file.size()) == 0) {
            std::fprintf(stderr, "quorvex-import: note: cannot remember %s in %s: %s\n",
                         log.c_str(), file.data(), std::strerror(remembered));
        }
    }
    return status;
}

int32_t runimport(int argc, char** argv) {
    commandline c;
    const int32_t parsed = parsecommandline(argc, argv, &c);
    if (parsed >= 0) {
        return parsed;
    }
    importsettings settings;
    std::string error;
    if (makesettings(c, &settings, &error) != 0) {
        return fail(EXITUSAGE, error);
    }
    std::string meterpath;
    double metermax = 16;
    const int32_t checked = checkoutput(c, &meterpath, &metermax);
    if (checked != 0) {
        return checked;
    }
    for (const std::string& path : c.files) {
        struct stat info {};
        if (stat(path.c_str(), &info) == 0) {
            importprogress.total += 2 * static_cast<int64_t>(info.st_size);
        }
    }
    importprogress.shown = isatty(STDERR_FILENO) != 0 && importprogress.total > PROGRESSBYTES;
    settings.clearline = importprogress.shown;

    outcome result;
    importall(settings, c, &result);
    endprogress();
    const importrun& run = *result.run;
    if (run.badrows > IMPORTREPORTLIMIT) {
        std::fprintf(stderr, "%" PRId64 " more bad rows\n", run.badrows - IMPORTREPORTLIMIT);
    }
    if (run.stopped == 0) {
        std::fputs(summarytext(run, result.totals, run.report.inputzone,
                               settings.zone != nullptr ? settings.zone->name() : "UTC", result.any,
                               result.first, result.last)
                       .c_str(),
                   stderr);
    }
    // --keep-going writes past a failed check, but never with nothing to write.
    if (!result.refusal.empty() && (run.stopped != 0 || !result.any || !c.keepgoing)) {
        return refuse(c, result);
    }
    // The zone the days are standard time of: --tz as given, else the system's.
    const std::string zone = !c.tz.empty()              ? c.tz
                             : settings.zone != nullptr ? settings.zone->name()
                                                        : "UTC";
    return writeresult(c, result, meterpath, metermax, zone);
}

} // namespace

int main(int argc, char** argv) {
    try {
        return runimport(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail(EXITDATA, "out of memory; nothing written");
    }
}
