// Fuzz target of the data loader: every input is written to a file (in memory) and loaded twice:
// with loaddatafile, the loader's own entry, under the original household's settings, and with
// loaddatablocks in blocks of 1 to 64 bytes (so that lines and fields are cut across blocks) under
// settings that bring the full scale, a blanked range and fields rounded to the nearest within
// reach of short inputs. Each load must give the very table of the plain reader below (the
// loader as it was before it read in
// blocks: a count of carriage returns, then getc for every byte): the same result, day count,
// labels, readings bit for bit and maxima. A loaded table must also hold what the file says: one
// day per carriage return, every label terminated inside its slot, every reading a whole number
// within the loader's limit; the day to start on is the middle day. A refused file says why and
// leaves the previous table as it was. The report of
// the lines read differently must be the same in every block size, name lines in order within
// the file, and print.
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/logsettings.h"
#include "household/readreport.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace plainreader {

constexpr int carriagereturn = 13;
constexpr size_t fieldsize = 256;
constexpr double readinglimit = 16777216.0;

int32_t daycount = 0;
char (*daylabels)[labelsize] = nullptr;
float* readings = nullptr;
std::array<int32_t, slotsperday> slotmax{};
int32_t overallmax = 0;

enum fieldend { endcomma, endcr, endfile };

fieldend readfield(FILE* file, char* buffer, size_t size, bool commaends) {
    size_t length = 0;
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF || c == carriagereturn || (commaends && c == ',')) {
            buffer[length] = 0;
            return c == EOF ? endfile : c == carriagereturn ? endcr : endcomma;
        }
        if (length < size - 1) {
            buffer[length++] = static_cast<char>(c);
        }
    }
}

constexpr int32_t missing = INT32_MIN; // a field "?" alone: stored as -0

int32_t convertfield(const char* field, int32_t day) {
    if (field[0] == '?') {
        return field[1] == 0 && dayblanked(day) == 0 ? missing : 0;
    }
    if (dayblanked(day)) {
        return 0;
    }
    const double scale = day < logsettings.quarterscaledays ? 2500.0 : 10000.0;
    double v = logsettings.readings == readingsnearest ? std::round(std::atof(field) * scale)
                                                       : std::atof(field) * scale - 0.5;
    if (!(v > -readinglimit)) {
        v = v != v ? 0.0 : -readinglimit;
    } else if (v > readinglimit) {
        v = readinglimit;
    }
    return static_cast<int32_t>(v);
}

void storereading(int32_t day, int32_t slot, int32_t v) {
    readings[static_cast<int64_t>(day) * slotsperday + slot] =
        v == missing ? -0.0f : static_cast<float>(v);
    if (v > 0 && v > slotmax[slot]) {
        slotmax[slot] = v;
        if (v > overallmax) {
            overallmax = v;
        }
    }
}

void parseday(FILE* file, int32_t day) {
    char field[fieldsize];
    fieldend end = readfield(file, daylabels[day], labelsize, true);
    for (int32_t slot = 0; slot < slotsperday; ++slot) {
        int32_t v = 0;
        if (end == endcomma) {
            end = readfield(file, field, sizeof field, slot < slotsperday - 1);
            v = convertfield(field, day);
        }
        storereading(day, slot, v);
    }
    if (end == endcr) {
        std::getc(file);
    }
}

// The loader's steps without its message boxes: -1 where it showed one.
int32_t load(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return -1;
    }
    int64_t crs = 0;
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        crs += c == carriagereturn;
    }
    if (std::ferror(file) || std::fseek(file, 0, SEEK_SET) != 0 || crs == 0 ||
        crs > INT32_MAX / (slotsperday * 4)) {
        std::fclose(file);
        return -1;
    }
    std::free(daylabels);
    std::free(readings);
    daycount = static_cast<int32_t>(crs);
    daylabels =
        static_cast<char(*)[labelsize]>(std::malloc(static_cast<size_t>(daycount) * labelsize));
    readings = static_cast<float*>(std::malloc(static_cast<size_t>(daycount) * 384));
    if (daylabels == nullptr || readings == nullptr) {
        std::abort();
    }
    overallmax = 0;
    slotmax.fill(0);
    for (int32_t day = 0; day < daycount; ++day) {
        parseday(file, day);
    }
    std::fclose(file);
    return 0;
}

} // namespace plainreader

namespace {

constexpr float READINGLIMIT = 16777216.0f;

std::string scratchpath;
int scratchfile = -1;

// An in-memory file of this process's own, made once, under a name fopen can open. (A file
// on disk, truncated for every input, made the target a thousand times slower.)
const char* scratch() {
    if (scratchfile < 0) {
        scratchfile = memfd_create("quorvex-loader-fuzz", 0);
        if (scratchfile < 0) {
            std::abort();
        }
        scratchpath = "/proc/self/fd/" + std::to_string(scratchfile);
    }
    return scratchpath.c_str();
}

void require(bool held) {
    if (!held) {
        std::abort();
    }
}

void checktable(const uint8_t* data, size_t size) {
    int64_t crs = 0;
    for (size_t i = 0; i < size; ++i) {
        crs += data[i] == 13;
    }
    require(daycount == crs);
    for (int32_t day = 0; day < daycount; ++day) {
        require(std::memchr(daylabels[day], 0, labelsize) != nullptr);
        for (int32_t slot = 0; slot < slotsperday; ++slot) {
            const float v = reading(day, slot);
            require(std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= READINGLIMIT);
        }
    }
}

void matchplainreader() {
    require(daycount == plainreader::daycount);
    for (int32_t day = 0; day < daycount; ++day) {
        require(std::strcmp(daylabels[day], plainreader::daylabels[day]) == 0);
    }
    require(std::memcmp(readings, plainreader::readings,
                        static_cast<size_t>(daycount) * slotsperday * sizeof(float)) == 0);
    require(slotmax == plainreader::slotmax);
    require(overallmax == plainreader::overallmax);
}

void checkreport(const readreport& report, const readreport& other) {
    require(report.lines == other.lines);
    require(report.lines <= daycount + 1);
    const int64_t shown = report.lines < reportshown ? report.lines : reportshown;
    for (int64_t i = 0; i < shown; ++i) {
        const readproblem& p = report.first[static_cast<size_t>(i)];
        const readproblem& q = other.first[static_cast<size_t>(i)];
        require(p.line == q.line && p.kinds == q.kinds && p.readings == q.readings &&
                p.badfield == q.badfield);
        require(p.line >= 1 && p.line <= daycount + 1 && p.kinds != 0);
        require(i == 0 || report.first[static_cast<size_t>(i - 1)].line < p.line);
        require(p.badfield >= 0 && p.badfield <= p.readings);
        require(std::memchr(p.field.data(), 0, p.field.size()) != nullptr);
        require(std::memchr(p.label.data(), 0, p.label.size()) != nullptr);
    }
    FILE* sink = std::fopen("/dev/null", "w");
    require(sink != nullptr);
    printreadreport(sink, "fuzz", report);
    std::fclose(sink);
}

// Loads the scratch file with the given block size (0: loaddatafile) and holds the result to
// the plain reader's.
void loadandmatch(const uint8_t* data, size_t size, size_t blocksize, int32_t expected) {
    const int32_t daysbefore = daycount;
    float* const readingsbefore = readings;
    loadproblem problem{};
    const int32_t result = blocksize == 0 ? loaddatafile(scratch(), &problem)
                                          : loaddatablocks(scratch(), blocksize, &problem);
    require((result >= 0) == (expected == 0));
    if (result >= 0) {
        require(result == daycount >> 1);
        checktable(data, size);
        matchplainreader();
        const readreport whole = loadreport;
        require(loaddatablocks(scratch(), size + 1, &problem) == result);
        checkreport(whole, loadreport);
    } else {
        require(problem.text[0] != 0);
        require(daycount == daysbefore && readings == readingsbefore);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = scratch();
    if (ftruncate(scratchfile, 0) != 0 ||
        (size > 0 && pwrite(scratchfile, data, size, 0) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    const bool anyday = size > 0 && std::memchr(data, 13, size) != nullptr;
    // From 1 to 64 bytes: every cut of a line and a field, at a bearable number of reads.
    const size_t smallblock = size > 0 ? 1 + data[size - 1] % 64 : 1;
    for (int32_t settings = 0; settings < 2; ++settings) {
        defaultlogsettings();
        if (settings == 1) {
            logsettings.quarterscaledays = 1;
            logsettings.blanked[0] = {2, 3};
            logsettings.readings = readingsnearest;
        }
        const int32_t expected = plainreader::load(path);
        // Only a file without a carriage return is refused (inputs are far too short to hold
        // more days than the table can).
        require(expected == (anyday ? 0 : -1));
        loadandmatch(data, size, settings == 0 ? 0 : smallblock, expected);
    }
    return 0;
}
