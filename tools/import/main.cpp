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
//   --tz, default the system's zone, UTC when that is unknown). The first row of a wall time
//   the autumn change repeats is its first pass, the second its second pass; a wall time the
//   spring change skips is a bad row. The log's days and quarters are --tz's standard time all
//   year. With --label start, interval energy covers the median step after each time.
// - The unit comes from --unit, else the value column's header, else kWh (W for power).
//   --kind auto: power for a power unit, a counter when the values rarely fall and are large
//   against their steps, else interval energy. Interval energy covers (previous time, this
//   time]; a row after a gap, and a file's first row, cover one step: the next row's. A counter
//   gives the difference of consecutive readings, with resets, misreadings and jitter followed
//   as before; power is integrated along the straight line between samples. Several --value
//   columns are summed per row; --where keeps the rows whose columns match ('*' any run).
// - Gaps: rows farther apart than --max-gap (default the larger of 30 minutes and twice the
//   median step) have a gap between them whose energy is not placed but reported, except a
//   counter that did not move, whose gap quarters are 0. For interval energy a step of up to
//   an hour that is no longer than the step before it is data too. A quarter that data covers
//   less than half of is written as "?".
// - Several files are read one after the other and merged quarter by quarter: quarters
//   covered by two files together no more than fully are added; otherwise the file covering
//   more of the quarter wins (the earlier on a tie), so a file given twice counts once.
// - Bad rows are reported as "FILE:LINE: problem" on stderr, the first 10, then counted;
//   --strict stops at the first. More than 1% of the data rows bad writes nothing unless
//   --keep-going; a quarter above 250 kWh writes nothing and names the row and a likely fix.
//   A summary on stderr ends every run.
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

#include "household/meterfile.h"
#include "platform/kernel/syskernel.h"
#include "tools/import/hadbplace.h"
#include "tools/import/importfile.h"
#include "tools/import/logtext.h"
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

int32_t runimport(int argc, char** argv) {
    CLI::App app{"Writes a quodata.txt and a quorvex.ini from CSV exports of timestamped "
                 "readings.",
                 "quorvex-import"};
    app.set_version_flag("--version", "quorvex-import 1.0");
    std::string kind = "auto";
    std::string unit;
    std::string timecolumn = "1";
    std::string datecolumn;
    std::vector<std::string> valuecolumns;
    std::vector<std::string> wheres;
    std::string layout;
    std::string label = "end";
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
    std::string hadb;
    std::string statistic;
    app.add_option("--kind", kind,
                   "auto (default: from the unit and the values), interval (energy per "
                   "interval), counter or power")
        ->check(CLI::IsMember({"auto", "interval", "counter", "power"}));
    app.add_option("--unit", unit,
                   "Wh, kWh, W or kW (default: from the value column's header, else kWh for "
                   "energy, W for power)")
        ->check(CLI::IsMember({"Wh", "kWh", "W", "kW"}));
    app.add_option("--time", timecolumn, "time column: header name or 1-based number");
    app.add_option("--date", datecolumn, "date column, joined with --time's time of day");
    // One value per --value and --where: the file names that follow are never taken for more.
    app.add_option("--value", valuecolumns,
                   "value column: header name, '*' pattern or 1-based number; in a file of "
                   "blocks, the blocks whose header has it; repeated: summed per row")
        ->allow_extra_args(false);
    app.add_option("--where", wheres,
                   "COLUMN=PATTERN: only rows whose column matches ('*' any characters); "
                   "repeatable, all must match")
        ->allow_extra_args(false);
    app.add_option("--layout", layout, "wide: one row per day of 24, 48, 96 or 288 values")
        ->check(CLI::IsMember({"wide", "long"}));
    app.add_option("--label", label, "a time labels its interval's start or end (default)")
        ->check(CLI::IsMember({"start", "end"}));
    app.add_option("--empty", empty, "an empty value is zero or missing (default)")
        ->check(CLI::IsMember({"zero", "missing"}));
    app.add_option("--channel", channel, "NEM12: the channel (NMI suffix) to read, such as E1");
    app.add_option("--tz", tz,
                   "time zone whose standard time makes the log's days (default: the "
                   "system's)");
    app.add_option("--input-tz", inputtz,
                   "time zone of times written without an offset (default: --tz)");
    app.add_option("--meter", meter, "a date,reading CSV of meter readings to name in the ini");
    app.add_flag("--force", force, "replace an existing quodata.txt and quorvex.ini");
    app.add_flag("--strict", strict, "stop at the first bad row");
    app.add_flag("--keep-going", keepgoing, "write even when more than 1% of the rows are bad");
    app.add_flag("--dry-run", dryrun, "read and report, write nothing");
    app.add_option("--delimiter", delimiter, "comma, semicolon or tab (default: detected)")
        ->check(CLI::IsMember({"comma", "semicolon", "tab", ",", ";"}));
    app.add_flag("--decimal-comma", decimalcomma, "values use a decimal comma");
    app.add_option("--time-format", timeformat,
                   "a date::parse format of the times (default: detected)");
    app.add_option("--max-gap", maxgap,
                   "minutes without data that make a gap (default: 30, or twice the median "
                   "step when longer)")
        ->check(CLI::Range(static_cast<int64_t>(1), MAXGAPMINUTES));
    app.add_option("--out", out,
                   "folder to write quodata.txt and quorvex.ini in (made when missing)")
        ->required();
    app.add_option("--ha-db", hadb,
                   "a Home Assistant database (SQLite) to read, read-only, instead of CSV files");
    app.add_option("--statistic", statistic,
                   "with --ha-db: the statistic to read, such as sensor.solar_energy (without "
                   "a value: list them)")
        ->expected(0, 1);
    CLI::Option* fileoption = app.add_option("FILE", files, "CSV files");
    // Required unless a database is read: a required positional keeps a repeated option such
    // as --value from taking the file names.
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

    if (hadb.empty() == files.empty()) {
        return fail(EXITUSAGE, hadb.empty() ? "give the CSV files to read, or --ha-db FILE"
                                            : "--ha-db reads a database instead of CSV files; "
                                              "give one or the other");
    }
    if (hadb.empty() && app.count("--statistic") > 0) {
        return fail(EXITUSAGE, "--statistic chooses what --ha-db reads; give --ha-db FILE too");
    }
    if (!hadb.empty()) {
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
    importsettings settings;
    settings.kind = kind == "counter"    ? IMPORTKIND_COUNTER
                    : kind == "power"    ? IMPORTKIND_POWER
                    : kind == "interval" ? IMPORTKIND_INTERVAL
                                         : IMPORTKIND_AUTO;
    if (!unit.empty() && settings.kind != IMPORTKIND_AUTO &&
        (unit == "W" || unit == "kW") != (settings.kind == IMPORTKIND_POWER)) {
        return fail(EXITUSAGE, "--unit " + unit + " does not fit --kind " + kind);
    }
    settings.unit = unit;
    settings.timeauto = app.count("--time") == 0 && app.count("--date") == 0 ? 1 : 0;
    settings.valueauto = valuecolumns.empty() ? 1 : 0;
    if (valuecolumns.empty()) {
        valuecolumns.push_back("2");
    }
    if (valuecolumns.size() > static_cast<size_t>(IMPORTMAXVALUES) ||
        wheres.size() > static_cast<size_t>(IMPORTMAXWHERE)) {
        return fail(EXITUSAGE, "at most " + std::to_string(IMPORTMAXVALUES) + " --value and " +
                                   std::to_string(IMPORTMAXWHERE) + " --where");
    }
    bool columns = columnok(timecolumn) && (datecolumn.empty() || columnok(datecolumn));
    for (const std::string& column : valuecolumns) {
        columns = columns && columnok(column);
    }
    if (!columns) {
        return fail(EXITUSAGE, "a column is a header name or a number from 1 to " +
                                   std::to_string(IMPORTMAXFIELDS));
    }
    settings.timecolumn = timecolumn;
    settings.datecolumn = datecolumn;
    settings.values = static_cast<int32_t>(valuecolumns.size());
    for (size_t i = 0; i < valuecolumns.size(); ++i) {
        settings.valuecolumns[i] = valuecolumns[i];
    }
    settings.wherecount = static_cast<int32_t>(wheres.size());
    for (size_t i = 0; i < wheres.size(); ++i) {
        if (!whereok(wheres[i], &settings.wheres[i])) {
            return fail(EXITUSAGE, "--where " + wheres[i] + ": give COLUMN=PATTERN");
        }
    }
    settings.layout = layout == "wide" ? LAYOUT_WIDE : layout == "long" ? LAYOUT_LONG : LAYOUT_AUTO;
    settings.labelstart = label == "start" ? 1 : 0;
    settings.emptyzero = empty == "zero" ? 1 : 0;
    settings.channel = channel;
    settings.delimiter = delimiter == "semicolon" || delimiter == ";" ? ';'
                         : delimiter == "tab"                         ? '\t'
                         : delimiter.empty()                          ? 0
                                                                      : ',';
    settings.decimalcomma = decimalcomma ? 1 : 0;
    settings.timeformat = timeformat;
    settings.maxgap = maxgap * 60;
    settings.strict = strict ? 1 : 0;
    settings.keepgoing = keepgoing ? 1 : 0;
    std::string zoneerror;
    if (!tz.empty()) {
        settings.zone = zonenamed(tz, &zoneerror);
        if (settings.zone == nullptr) {
            return fail(EXITUSAGE, zoneerror);
        }
    } else {
        try {
            settings.zone = date::current_zone();
        } catch (const std::exception&) {
            settings.zone = nullptr; // UTC
        }
    }
    settings.inputzone = settings.zone;
    if (!inputtz.empty()) {
        settings.inputzone = zonenamed(inputtz, &zoneerror);
        if (settings.inputzone == nullptr) {
            return fail(EXITUSAGE, zoneerror);
        }
    }

    std::error_code error;
    for (const char* name : {LOGNAME, ININAME}) {
        if (!dryrun && !force &&
            std::filesystem::exists(std::filesystem::path(out) / name, error)) {
            return fail(EXITDATA, (std::filesystem::path(out) / name).string() +
                                      " exists; --force replaces it");
        }
    }
    if (std::filesystem::exists(out, error) && !std::filesystem::is_directory(out, error)) {
        return fail(EXITUSAGE, "--out " + out + " is not a folder");
    }
    std::string meterpath;
    double metermax = 16;
    if (!meter.empty()) {
        FILE* check = std::fopen(meter.c_str(), "rb");
        if (check == nullptr) {
            return fail(EXITDATA,
                        "cannot open the meter file " + meter + ": " + std::strerror(errno));
        }
        std::fclose(check);
        meterpath = std::filesystem::absolute(meter, error).lexically_normal().string();
        if (error) {
            return fail(EXITDATA, "cannot resolve the meter file " + meter);
        }
        metermax = fittedmetermax(meter);
    }

    for (const std::string& path : files) {
        struct stat info {};
        if (stat(path.c_str(), &info) == 0) {
            importprogress.total += 2 * static_cast<int64_t>(info.st_size);
        }
    }
    importprogress.shown = isatty(STDERR_FILENO) != 0 && importprogress.total > PROGRESSBYTES;

    settings.clearline = importprogress.shown;
    auto run = std::make_unique<importrun>();
    importbegin(run.get(), settings);
    std::string choices;
    if (!hadb.empty()) {
        importhadb(run.get(), hadb, statistic, &choices);
    }
    for (const std::string& path : files) {
        if (!readfile(run.get(), path)) {
            break;
        }
    }
    endprogress();
    if (run->badrows > IMPORTREPORTLIMIT) {
        std::fprintf(stderr, "%" PRId64 " more bad rows\n", run->badrows - IMPORTREPORTLIMIT);
    }
    if (run->stopped != 0) {
        fail(EXITDATA, run->error + "; nothing written");
        std::fputs(choices.c_str(), stderr);
        for (const std::string& fix : run->report.tries) {
            std::fprintf(stderr, "  try: %s\n", fix.c_str());
        }
        return EXITDATA;
    }
    int64_t first = 0;
    int64_t last = 0;
    const bool any = writtenspan(run->total, &first, &last);
    const std::string zonename = settings.zone != nullptr ? settings.zone->name() : "UTC";
    const std::string inputname =
        settings.inputzone != nullptr ? settings.inputzone->name() : "UTC";
    const summary totals = summarize(*run, any, first, last);
    std::fputs(summarytext(*run, totals, inputname, zonename, any, first, last).c_str(), stderr);
    if (!any) {
        if (run->rows == 0) {
            return fail(EXITDATA, "no data to write; nothing written");
        }
        return fail(EXITDATA, "no data to write from " + std::to_string(run->rows) +
                                  " rows: rows farther apart than --max-gap (" +
                                  std::to_string(run->report.maxgap / 60) +
                                  " minutes) have gaps between them, and a longer --max-gap "
                                  "joins them; nothing written");
    }
    if (run->badrows * 100 > run->datarows && !keepgoing) {
        return fail(EXITDATA, std::to_string(run->badrows) + " of " +
                                  std::to_string(run->datarows) +
                                  " data rows are bad, more than 1%: the options may not fit the "
                                  "file (see the rows above); --keep-going writes the rest; "
                                  "nothing written");
    }
    if (totals.largest > IMPORTMAXQUARTER) {
        return fail(EXITDATA, implausibletext(*run, totals) + "; nothing written");
    }
    if (dryrun) {
        std::printf("quorvex-import: %" PRId64 " days read; nothing written (--dry-run)\n",
                    last - first + 1);
        return 0;
    }
    std::filesystem::create_directories(out, error);
    if (error) {
        return fail(EXITDATA, "cannot make the folder " + out + ": " + error.message());
    }
    const int32_t status =
        writefiles(out, logtext(run->total, first, last), initext(meterpath, metermax));
    if (status == 0) {
        std::printf("quorvex-import: %" PRId64 " days written to %s\n", last - first + 1,
                    (std::filesystem::path(out) / LOGNAME).c_str());
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return runimport(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail(EXITDATA, "out of memory; nothing written");
    }
}
