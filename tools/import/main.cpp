// quorvex-import: writes a quodata.txt and a quorvex.ini from CSV exports of timestamped
// readings.
//
//     quorvex-import [--kind interval|counter|power] [--unit Wh|kWh|W|kW] [--time COLUMN]
//                    [--value COLUMN] [--tz ZONE] [--meter FILE] [--force] [--strict]
//                    [--delimiter comma|semicolon|tab] [--decimal-comma]
//                    [--time-format FORMAT] [--max-gap MINUTES] --out FOLDER FILE...
//
// How it reads:
// - Only regular files (not a device or a pipe). CSV through libcsv, streamed in blocks;
//   memory grows with the days, not the rows. A UTF-8 byte-order mark at the start is dropped.
//   The delimiter is a tab if the first line holds one, else a semicolon if it holds one, else a
//   comma. Values take a point, or a comma when --decimal-comma is given or when the
//   delimiter is not a comma and the value has one comma and no point. Columns are 1-based
//   numbers or header names (case ignored); the defaults are 1 and 2. The first line is a
//   header when a column is named or its time does not read.
// - Times are ISO 8601 (date and time, 'T' or a space, optional Z or offset) or follow
//   --time-format (a date::parse format; %z reads an offset). A time with an offset is an
//   instant; one without is the wall clock of --tz (default the system's zone, UTC when that
//   is unknown). An hour the autumn change repeats is read as its first pass unless that would
//   make the rows go back in time, then as its second; a wall time the spring change skips is
//   a bad row.
// - Daylight saving: the log's days and quarters are the zone's standard time all year, so
//   every day is 96 quarters, the spring and autumn days included; in summer a quarter's label
//   is an hour behind the wall clock.
// - Values: interval energy (Wh or kWh, default kWh) covers (previous time, this time]. A row
//   that follows a gap, and a file's first row, cover one step: the next row's, or the step
//   before the gap when the next row is also far. A counter (Wh or kWh) gives the difference of
//   consecutive readings; a drop below half the highest reading so far is a reset (the counter
//   counts again from 0: the new reading is the energy) only when the reading after it stays
//   below the one before the drop; when it comes back up to it the drop was a misreading, passed
//   over like a row without a value (and a drop at the end of a file is left out). A smaller drop
//   is jitter (no energy until the counter passes its high again). Power (W or kW, default W)
//   is integrated along the straight line between samples (trapezoid). Energy that straddles
//   quarters is shared in proportion to time.
// - Gaps: two rows farther apart than --max-gap (default 30 minutes) have a gap between them;
//   its energy (a counter's difference, the power between the samples) is not placed
//   anywhere. Interval energy has one exception, for exports of a longer regular step: a step
//   of up to an hour that is no longer than the step before it (for a file's first step, the
//   one after it) is data too. So hourly rows fill their 4 quarters each, while in a
//   15-minute file a hole longer than --max-gap stays a gap. A row with no value (empty, "?",
//   "unknown", "unavailable", "null", "nan") is a gap too: for interval energy the step it
//   ends; counter and power rows around it are still joined if close enough. A quarter that
//   data covers less than half of is written as "?"; partly covered ones keep the energy
//   measured. Days with no data between the first and the last are lines of "?". When nothing
//   is left to write, the message suggests a longer --max-gap.
// - Several files are read one after the other and merged quarter by quarter: quarters
//   covered by two files together no more than fully are added (files that split a period);
//   otherwise they overlap, and the file covering more of the quarter wins (the earlier on a
//   tie), so a file given twice counts once. Within one file the rows must go forward.
// - Bad rows (time or value unreadable, time not after the previous row's, a missing column,
//   a negative counter, a time too far away, a row longer than 64 KiB, which is skipped to
//   the next line end) are reported as "FILE:LINE: problem" on stderr,
//   the first 10 of them, and then counted; --strict stops at the first and writes nothing.
// - Writing: an existing quodata.txt or quorvex.ini in --out is an error (before anything is
//   read) unless --force. Both files go to temporary files in --out and are renamed when
//   complete: a failed import leaves no log behind. The ini names the meter file given with
//   --meter by its absolute path, after checking that it opens.
// - Exit status: 0 written, 1 a data or file error (running out of memory too), 2 a bad
//   command line.
// - Progress: a line on stderr when it is a terminal and the inputs exceed 4 MiB.
#include <CLI/CLI.hpp>
#include <date/tz.h>
#include <fcntl.h>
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

#include "app/meterfile.h"
#include "tools/import/importfile.h"
#include "tools/import/logtext.h"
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
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        run->stopped = 1;
        run->error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    const int statted = fstat(fd, &info);
    if (statted != 0 || !S_ISREG(info.st_mode)) {
        run->stopped = 1;
        run->error = "cannot read " + path + ": " +
                     (statted != 0 ? std::strerror(errno) : "it is not a regular file");
        close(fd);
        return false;
    }
    auto file = std::make_unique<importfile>();
    filebegin(file.get(), run, path);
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

int32_t runimport(int argc, char** argv) {
    CLI::App app{"Writes a quodata.txt and a quorvex.ini from CSV exports of timestamped "
                 "readings.",
                 "quorvex-import"};
    app.set_version_flag("--version", "quorvex-import 1.0");
    std::string kind = "interval";
    std::string unit;
    std::string timecolumn = "1";
    std::string valuecolumn = "2";
    std::string tz;
    std::string meter;
    std::string delimiter;
    std::string timeformat;
    std::string out;
    bool force = false;
    bool strict = false;
    bool decimalcomma = false;
    int64_t maxgap = IMPORTMAXGAPDEFAULT;
    std::vector<std::string> files;
    app.add_option("--kind", kind, "interval (energy per interval), counter or power")
        ->check(CLI::IsMember({"interval", "counter", "power"}));
    app.add_option("--unit", unit, "Wh or kWh (default) for energy, W (default) or kW for power")
        ->check(CLI::IsMember({"Wh", "kWh", "W", "kW"}));
    app.add_option("--time", timecolumn, "time column: header name or 1-based number");
    app.add_option("--value", valuecolumn, "value column: header name or 1-based number");
    app.add_option("--tz", tz, "time zone of times without an offset (default: the system's)");
    app.add_option("--meter", meter, "a date,reading CSV of meter readings to name in the ini");
    app.add_flag("--force", force, "replace an existing quodata.txt and quorvex.ini");
    app.add_flag("--strict", strict, "stop at the first bad row");
    app.add_option("--delimiter", delimiter, "comma, semicolon or tab (default: detected)")
        ->check(CLI::IsMember({"comma", "semicolon", "tab", ",", ";"}));
    app.add_flag("--decimal-comma", decimalcomma, "values use a decimal comma");
    app.add_option("--time-format", timeformat,
                   "a date::parse format of the times (default ISO 8601)");
    app.add_option("--max-gap", maxgap, "minutes without data that make a gap (default 30)")
        ->check(CLI::Range(static_cast<int64_t>(1), MAXGAPMINUTES));
    app.add_option("--out", out, "folder to write quodata.txt and quorvex.ini in")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("FILE", files, "CSV files")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : EXITUSAGE;
    }

    importsettings settings;
    settings.kind = kind == "counter" ? IMPORTKIND_COUNTER
                    : kind == "power" ? IMPORTKIND_POWER
                                      : IMPORTKIND_INTERVAL;
    if (unit.empty()) {
        unit = settings.kind == IMPORTKIND_POWER ? "W" : "kWh";
    }
    const bool powerunit = unit == "W" || unit == "kW";
    if (powerunit != (settings.kind == IMPORTKIND_POWER)) {
        return fail(EXITUSAGE, "--unit " + unit + " does not fit --kind " + kind);
    }
    settings.scale = unit == "Wh" || unit == "W" ? 0.001 : 1.0;
    if (!columnok(timecolumn) || !columnok(valuecolumn)) {
        return fail(EXITUSAGE, "a column is a header name or a number from 1 to " +
                                   std::to_string(IMPORTMAXFIELDS));
    }
    settings.timecolumn = timecolumn;
    settings.valuecolumn = valuecolumn;
    settings.delimiter = delimiter == "semicolon" || delimiter == ";" ? ';'
                         : delimiter == "tab"                         ? '\t'
                         : delimiter.empty()                          ? 0
                                                                      : ',';
    settings.decimalcomma = decimalcomma ? 1 : 0;
    settings.timeformat = timeformat;
    settings.maxgap = maxgap * 60;
    settings.strict = strict ? 1 : 0;
    try {
        settings.zone = tz.empty() ? date::current_zone() : date::locate_zone(tz);
    } catch (const std::exception& error) {
        if (!tz.empty()) {
            return fail(EXITUSAGE, "unknown time zone " + tz + ": " + error.what());
        }
        settings.zone = nullptr; // UTC
    }

    std::error_code error;
    for (const char* name : {LOGNAME, ININAME}) {
        if (!force && std::filesystem::exists(std::filesystem::path(out) / name, error)) {
            return fail(EXITDATA, (std::filesystem::path(out) / name).string() +
                                      " exists; --force replaces it");
        }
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
            importprogress.total += static_cast<int64_t>(info.st_size);
        }
    }
    importprogress.shown = isatty(STDERR_FILENO) != 0 && importprogress.total > PROGRESSBYTES;

    settings.clearline = importprogress.shown;
    auto run = std::make_unique<importrun>();
    importbegin(run.get(), settings);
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
        return fail(EXITDATA, run->error + "; nothing written");
    }
    int64_t first = 0;
    int64_t last = 0;
    if (!writtenspan(run->total, &first, &last)) {
        if (run->rows == 0) {
            return fail(EXITDATA, "no data to write; nothing written");
        }
        return fail(EXITDATA, "no data to write from " + std::to_string(run->rows) +
                                  " rows: rows farther apart than --max-gap (" +
                                  std::to_string(maxgap) +
                                  " minutes) have gaps between them, and a longer --max-gap "
                                  "joins them; nothing written");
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
