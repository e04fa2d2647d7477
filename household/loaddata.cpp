#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/logsettings.h"
#include "household/readreport.h"
#include "platform/kernel/syskernel.h"

int32_t daycount = 0;
char (*daylabels)[labelsize] = nullptr;
float* readings = nullptr;
std::array<int32_t, slotsperday> slotmax{};
int32_t overallmax = 0;
uint32_t tableversion = 0;
const char* datapath = "quodata.txt";

namespace {

constexpr char carriagereturn = 13;
constexpr char linefeed = 10;
constexpr size_t fieldsize = 256; // 255 characters and the terminating zero
constexpr size_t defaultblocksize = size_t{4} << 20;
constexpr int64_t maxdays = INT32_MAX / (slotsperday * 4);
constexpr int32_t labelslot = -1; // the slot number while the label is being read
constexpr int32_t lastslot = slotsperday - 1;

// Keeps absurd fields (1e30, inf, nan) within what a float holds exactly, so that the stored
// reading, the slot maxima and every later int step agree.
constexpr double readinglimit = 16777216.0;
// A field of "?": stored as a reading of -0, which adds and compares as 0 (household/daytable.h).
constexpr int32_t missingreading = INT32_MIN;

void setproblem(loadproblem* problem, const char* text) {
    std::snprintf(problem->text.data(), problem->text.size(), "%s", text);
    problem->note[0] = 0;
}

// The table of one load, grown as lines come in; it becomes the day table only once the whole
// file has been read, so that a refused file leaves the previous table as it was.
struct newtable {
    char (*labels)[labelsize];
    float* values;
    int64_t capacity; // rows allocated
    int64_t rows;     // rows filled
    std::array<int32_t, slotsperday> slotmax;
    int32_t overallmax;
    int32_t failure; // 0, or 1 / 2 when the labels / readings could not grow
};

// Where the reading of the current line stands. A line may run across any number of blocks:
// the text of the label or field being read is kept here (cut at its size) until its end comes.
struct linestate {
    int32_t slot;   // labelslot, or the field being read
    size_t kept;    // characters kept of that label or field
    bool swallow;   // the byte after a line's carriage return is yet to be skipped
    bool blanked;   // of the current line's day
    bool nearest;   // fields rounded to the nearest tenth of a watt-hour
    double scale;   // of the current line's day
    int64_t crs;    // carriage returns seen: the day count
    int64_t eaten;  // of those, the ones skipped as the byte after a line's end
    bool linefeeds; // a line feed was seen
    char text[fieldsize];
    char label[labelsize];
    std::array<int32_t, slotsperday> values;
    const char* linestart; // of a line read whole from the block, else nullptr
    size_t length;         // characters of the label or field being read, beyond those kept too
    int32_t commas;        // in the last field: readings beyond the 96th
    readproblem line;      // what the current line reads differently
    readreport report;
};

// The first days may have been logged at a quarter of the later scale; some days are blanked
// (see household/logsettings.h).
void startline(linestate& s, int64_t day) {
    s.slot = labelslot;
    s.kept = 0;
    s.blanked = dayblanked(static_cast<int32_t>(day)) != 0;
    s.nearest = logsettings.readings == readingsnearest;
    s.scale = day < logsettings.quarterscaledays ? 2500.0 : 10000.0;
    std::memset(s.label, 0, sizeof s.label);
    s.values.fill(0);
    s.length = 0;
    s.commas = 0;
    s.line.kinds = 0;
    s.line.badfield = 0;
}

void quote(std::array<char, reportquotesize>& to, const char* text, size_t length) {
    const size_t n = length < to.size() - 1 ? length : to.size() - 1;
    std::memcpy(to.data(), text, n);
    to[n] = 0;
}

int32_t countcommas(const char* p, const char* end) {
    int32_t n = 0;
    while ((p = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)))) !=
           nullptr) {
        ++n;
        ++p;
    }
    return n;
}

// The field being read (slot, from 0) holds no number: a reading read as 0, or cut.
void notanumber(linestate& s, const char* text, size_t length) {
    if (s.line.badfield == 0) {
        s.line.badfield = s.linestart != nullptr ? countcommas(s.linestart, text) : s.slot + 1;
        quote(s.line.field, text, length);
    }
    s.line.kinds |= readnotnumber;
    if (istext(text, length) == 0) {
        s.line.kinds |= readnottext;
    }
}

void checklabel(linestate& s, const char* text, size_t length, size_t whole) {
    if (whole > labelsize - 1) {
        s.line.kinds |= readlabelcut;
        quote(s.line.label, text, length);
    }
    if (istext(text, length) == 0) {
        s.line.kinds |= readnottext;
    }
}

// Line (from 1) has ended with readings fields after its label.
void endline(linestate& s, int64_t line, int32_t readings) {
    if (readings < slotsperday) {
        s.line.kinds |= readtoofew;
    } else if (readings > slotsperday) {
        s.line.kinds |= readtoomany;
    }
    if (s.line.kinds != 0) {
        s.line.line = line;
        s.line.readings = readings;
        addreadproblem(&s.report, s.line);
    }
}

// A problem found after the line ended.
void lateproblem(linestate& s, int64_t line, uint32_t kinds) {
    readproblem problem{};
    problem.line = line;
    problem.kinds = kinds;
    addreadproblem(&s.report, problem);
}

// 1 with *x when the field is a plain decimal number, whole: from_chars takes it to the same
// double as atof.
bool plainnumber(const char* text, size_t length, double* x) {
    if (length > 0 && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '.')) {
        const std::from_chars_result r = std::from_chars(text, text + length, *x);
        return r.ec == std::errc{} && r.ptr == text + length;
    }
    return false;
}

// The value atof gives for any other field (blanks, '+', hex, a number with junk after it, out
// of range, cut), from strtod on a terminated copy; a field that is not number characters
// whole is reported.
[[gnu::noinline]] double othernumber(linestate& s, const char* text, size_t length, size_t number) {
    char copy[fieldsize];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    char* end = nullptr;
    const double x = std::strtod(copy, &end);
    if (static_cast<size_t>(end - copy) != number || number == 0) {
        notanumber(s, text, length);
    }
    return x;
}

// length is at most 255: the field is cut before it is read as a number. number: the length a
// number should take, the field's before the cut (up to its first comma for a last field of a
// line with too many).
int32_t convertfield(linestate& s, const char* text, size_t length, size_t number) {
    // "?" is a missing reading; "0", the night's many fields, reads as 0 - 0.5, stored as 0.
    if (length > 0 && (text[0] == '?' || (length == 1 && text[0] == '0'))) {
        if (length > 1) {
            notanumber(s, text, length);
            return 0;
        }
        return text[0] == '?' && !s.blanked ? missingreading : 0;
    }
    double x = 0.0;
    if (!plainnumber(text, length, &x) || number != length) {
        x = othernumber(s, text, length, number);
    }
    if (s.blanked) {
        return 0;
    }
    double v = s.nearest ? std::round(x * s.scale) : x * s.scale - 0.5;
    if (!(v > -readinglimit)) { // also catches nan
        v = v != v ? 0.0 : -readinglimit;
    } else if (v > readinglimit) {
        v = readinglimit;
    }
    return static_cast<int32_t>(v);
}

// Asks for large pages under a big table: filling it otherwise costs a page fault every 4 KiB,
// a large part of the load's time. Only a hint; the memory stays malloc's.
void askhugepages(void* base, size_t bytes) {
    constexpr uintptr_t hugepage = uintptr_t{2} << 20;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(base) + hugepage - 1) & ~(hugepage - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(base) + bytes) & ~(hugepage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

bool growtable(newtable& t, int64_t rows) {
    if (rows <= t.capacity) {
        return true;
    }
    int64_t capacity = t.capacity < 64 ? 64 : t.capacity;
    while (capacity < rows) {
        capacity *= 2;
    }
    void* labels = std::realloc(t.labels, static_cast<size_t>(capacity) * labelsize);
    if (labels == nullptr) {
        t.failure = 1;
        return false;
    }
    t.labels = static_cast<char(*)[labelsize]>(labels);
    void* values =
        std::realloc(t.values, static_cast<size_t>(capacity) * slotsperday * sizeof(float));
    if (values == nullptr) {
        t.failure = 2;
        return false;
    }
    t.values = static_cast<float*>(values);
    t.capacity = capacity;
    askhugepages(t.values, static_cast<size_t>(capacity) * slotsperday * sizeof(float));
    return true;
}

bool addrow(newtable& t, const char* label, const std::array<int32_t, slotsperday>& values) {
    if (!growtable(t, t.rows + 1)) {
        return false;
    }
    std::memcpy(t.labels[t.rows], label, labelsize);
    float* row = t.values + t.rows * slotsperday;
    for (int32_t slot = 0; slot < slotsperday; ++slot) {
        const int32_t v = values[slot];
        row[slot] = v == missingreading ? -0.0f : static_cast<float>(v);
        if (v > 0 && v > t.slotmax[slot]) {
            t.slotmax[slot] = v;
            if (v > t.overallmax) {
                t.overallmax = v;
            }
        }
    }
    ++t.rows;
    return true;
}

// A field is cut at 255 characters before it is read as a number.
size_t cutfield(size_t length) {
    return length < fieldsize - 1 ? length : fieldsize - 1;
}

// The length a number should take in a field of whole characters (text: its first length).
size_t numberlength(const linestate& s, const char* text, size_t length, size_t whole) {
    if (s.slot != lastslot || s.commas == 0) {
        return whole;
    }
    const void* comma = std::memchr(text, ',', length);
    return comma != nullptr ? static_cast<size_t>(static_cast<const char*>(comma) - text) : whole;
}

// Ends the label or field read so far: text holds all its characters, or as many as are kept.
// whole: the length before any cut.
void endfield(linestate& s, const char* text, size_t length, size_t whole) {
    if (s.slot == labelslot) {
        const size_t n = length < labelsize - 1 ? length : labelsize - 1;
        std::memcpy(s.label, text, n);
        checklabel(s, text, length, whole);
    } else {
        s.values[s.slot] =
            convertfield(s, text, cutfield(length), numberlength(s, text, length, whole));
    }
}

void keep(linestate& s, const char* p, const char* q) {
    const size_t room = fieldsize - 1 - s.kept;
    const size_t n = static_cast<size_t>(q - p) < room ? static_cast<size_t>(q - p) : room;
    std::memcpy(s.text + s.kept, p, n);
    s.kept += n;
    s.length += static_cast<size_t>(q - p);
}

// The label and the first 95 fields end at a comma or a carriage return; the last field only at
// a carriage return, so that no line runs on into the next one.
const char* fieldend(const char* p, const char* end, bool commaends) {
    if (!commaends) {
        const void* cr = std::memchr(p, carriagereturn, static_cast<size_t>(end - p));
        return cr != nullptr ? static_cast<const char*>(cr) : end;
    }
    while (p < end && *p != ',' && *p != carriagereturn) {
        ++p;
    }
    return p;
}

const char* nextcomma(const char* p, const char* cr) {
    while (p < cr && *p != ',') {
        ++p;
    }
    return p;
}

// The common case of a line that lies whole in the block, from its start to its carriage
// return cr: the same reading as field by field below, without keeping anything across blocks.
void readline(linestate& s, const char* p, const char* cr) {
    s.linestart = p;
    const char* q = nextcomma(p, cr);
    endfield(s, p, static_cast<size_t>(q - p), static_cast<size_t>(q - p));
    int32_t slot = 0;
    for (; slot < lastslot && q < cr; ++slot) {
        p = q + 1;
        q = nextcomma(p, cr);
        const size_t length = static_cast<size_t>(q - p);
        s.values[slot] = convertfield(s, p, cutfield(length), length);
    }
    int32_t readings = slot;
    if (q < cr) {
        const size_t length = static_cast<size_t>(cr - q - 1);
        const void* comma = std::memchr(q + 1, ',', length);
        const size_t number = comma != nullptr
                                  ? static_cast<size_t>(static_cast<const char*>(comma) - q - 1)
                                  : length;
        readings += 1 + (comma != nullptr ? countcommas(q + 1, cr) : 0);
        s.values[lastslot] = convertfield(s, q + 1, cutfield(length), number);
    }
    endline(s, s.crs + 1, readings);
    s.linestart = nullptr;
}

// Reads the bytes [p, end) on from where the previous block left off. -1 when the table cannot
// grow or the file holds too many days.
int32_t parseblock(linestate& s, newtable& t, const char* p, const char* end) {
    if (!s.linefeeds) {
        s.linefeeds = std::memchr(p, linefeed, static_cast<size_t>(end - p)) != nullptr;
    }
    while (p < end) {
        if (s.swallow) {
            // After a line's carriage return one byte is skipped, whatever it is.
            s.swallow = false;
            if (*p != linefeed) {
                lateproblem(s, s.crs, readlonecr);
            }
            if (*p == carriagereturn) {
                ++s.crs;
                ++s.eaten;
                if (s.crs > maxdays) {
                    return -1;
                }
            }
            ++p;
            continue;
        }
        if (s.slot == labelslot && s.kept == 0) {
            const void* cr = std::memchr(p, carriagereturn, static_cast<size_t>(end - p));
            if (cr != nullptr) {
                readline(s, p, static_cast<const char*>(cr));
                ++s.crs;
                if (s.crs > maxdays || !addrow(t, s.label, s.values)) {
                    return -1;
                }
                p = static_cast<const char*>(cr) + 1;
                s.swallow = true;
                startline(s, t.rows);
                continue;
            }
        }
        const char* q = fieldend(p, end, s.slot < lastslot);
        if (s.slot == lastslot) {
            s.commas += countcommas(p, q);
        }
        if (q == end) {
            keep(s, p, q);
            return 0;
        }
        if (s.kept == 0) {
            endfield(s, p, static_cast<size_t>(q - p), static_cast<size_t>(q - p));
        } else {
            keep(s, p, q);
            endfield(s, s.text, s.kept, s.length);
        }
        s.kept = 0;
        s.length = 0;
        p = q + 1;
        if (*q == ',') {
            ++s.slot;
            continue;
        }
        ++s.crs;
        endline(s, s.crs, s.slot + 1 + s.commas);
        if (s.crs > maxdays || !addrow(t, s.label, s.values)) {
            return -1;
        }
        s.swallow = true;
        startline(s, t.rows);
    }
    return 0;
}

// Days are counted by carriage returns. When some were skipped as the byte after a line's end,
// the lines run out before the count: the text after the last line's end is read as one more
// day (a field cut by the end of the file still counts), and the days after it are empty.
int32_t finishtable(linestate& s, newtable& t) {
    if (s.eaten == 0) {
        if (s.slot != labelslot || s.kept > 0) {
            lateproblem(s, s.crs + 1, readunended);
        }
        return 0;
    }
    endfield(s, s.text, s.kept, s.length);
    endline(s, s.crs + 1, s.slot + 1 + s.commas);
    if (!addrow(t, s.label, s.values)) {
        return -1;
    }
    startline(s, t.rows);
    while (t.rows < s.crs) {
        if (!addrow(t, s.label, s.values)) {
            return -1;
        }
    }
    return 0;
}

void freetable(newtable& t) {
    std::free(t.labels);
    std::free(t.values);
    t.labels = nullptr;
    t.values = nullptr;
}

// Sets the problem to a message naming the file (format takes the path, then the reason if
// there is one) and gives -1.
int32_t refuse(loadproblem* problem, const char* format, const char* path,
               const char* reason = nullptr) {
    char message[512];
    std::snprintf(message, sizeof message, format, path, reason);
    setproblem(problem, message);
    return -1;
}

// Reads the whole of fd into t, block by block. 0 when read; -1 with the problem set.
int32_t readtable(int fd, const char* path, size_t blocksize, linestate& s, newtable& t,
                  loadproblem* problem) {
    char* block = static_cast<char*>(std::malloc(blocksize));
    if (block == nullptr) {
        return refuse(problem, "cannot read %s: %s", path, std::strerror(ENOMEM));
    }
    int32_t result = 0;
    for (;;) {
        const ssize_t n = read(fd, block, blocksize);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result = refuse(problem, "cannot read %s: %s", path, std::strerror(errno));
            break;
        }
        if (n == 0) {
            result = finishtable(s, t);
            break;
        }
        result = parseblock(s, t, block, block + n);
        if (result != 0) {
            break;
        }
    }
    std::free(block);
    return result;
}

} // namespace

int32_t loaddatablocks(const char* path, size_t blocksize, loadproblem* problem) {
    int64_t filesize = 0;
    const int32_t fd = sysopenregular(path, &filesize);
    if (fd == SYSOPEN_FAILED) {
        return refuse(problem, "cannot open %s: %s", path, std::strerror(errno));
    }
    if (fd == SYSOPEN_NOTREGULAR) {
        return refuse(problem, "cannot read %s: it is not a regular file", path);
    }
    newtable t{};
    linestate s{};
    startline(s, 0);
    // A first guess of the day count; the table doubles from there as needed.
    if (!growtable(t, filesize / 512 < maxdays ? filesize / 512 + 1 : maxdays)) {
        t.failure = 0;
    }
    // A small file needs no block of the full size (its size is a hint: the loop reads on to
    // the end however long the file has grown).
    constexpr size_t smallblock = size_t{64} << 10;
    const size_t wanted = static_cast<size_t>(filesize) + 1;
    size_t block = blocksize == 0 ? 1 : blocksize;
    if (block > smallblock && wanted < block) {
        block = wanted > smallblock ? wanted : smallblock;
    }
    int32_t result = readtable(fd, path, block, s, t, problem);
    close(fd);
    if (result == 0 && s.crs == 0) {
        result = s.linefeeds ? refuse(problem,
                                      "%s holds no complete day: its lines end in LF only; each "
                                      "day's line must end in CR LF",
                                      path)
                             : refuse(problem, "%s holds no complete day", path);
    } else if (result != 0 && s.crs > maxdays) {
        result = refuse(problem, "%s holds too many days", path);
    } else if (result != 0 && t.failure != 0) {
        // As when the table could not be made at its full size: the old one is gone too.
        std::free(daylabels);
        std::free(readings);
        daylabels = nullptr;
        readings = nullptr;
        daycount = 0;
        ++tableversion;
        setproblem(problem, t.failure == 1 ? "malloc failed (1)" : "malloc failed (2)");
    }
    if (result != 0) {
        freetable(t);
        return -1;
    }
    // Give back what the doubling took beyond the day count.
    if (t.capacity > t.rows) {
        void* labels = std::realloc(t.labels, static_cast<size_t>(t.rows) * labelsize);
        t.labels = labels != nullptr ? static_cast<char(*)[labelsize]>(labels) : t.labels;
        void* values =
            std::realloc(t.values, static_cast<size_t>(t.rows) * slotsperday * sizeof(float));
        t.values = values != nullptr ? static_cast<float*>(values) : t.values;
    }
    // A second load replaces the table of the first.
    std::free(daylabels);
    std::free(readings);
    daylabels = t.labels;
    readings = t.values;
    daycount = static_cast<int32_t>(t.rows);
    slotmax = t.slotmax;
    overallmax = t.overallmax;
    ++tableversion;
    loadreport = s.report;
    return daycount >> 1;
}

int32_t loaddatafile(const char* path, loadproblem* problem) {
    return loaddatablocks(path, defaultblocksize, problem);
}
