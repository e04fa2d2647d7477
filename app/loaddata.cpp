#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/appstate.h"
#include "app/daytable.h"
#include "platform/core/wintypes.h"
#include "shell/displaysettings.h"

int32_t daycount = 0;
char (*daylabels)[labelsize] = nullptr;
float* readings = nullptr;
std::array<int32_t, slotsperday> slotmax{};
int32_t overallmax = 0;
const char* datapath = "quodata.txt";

namespace {

constexpr int carriagereturn = 13;
constexpr size_t fieldsize = 256; // 255 characters and the terminating zero

// Days 0 to 132 were logged at a quarter of the later scale; days 1540 to 1561 are blanked.
constexpr int32_t firstfullscaleday = 133;
constexpr int32_t firstblankday = 1540;
constexpr int32_t lastblankday = 1561;

// Keeps absurd fields (1e30, inf, nan) within what a float holds exactly, so that the stored
// reading, the slot maxima and every later int step agree.
constexpr double readinglimit = 16777216.0;

void showloaderror(const char* text) {
    messagebox(nullptr, text, apptitle, MB_OK);
}

enum fieldend { endcomma, endcr, endfile };

// Reads bytes up to the delimiter into buffer (cut at size - 1, the rest skipped) and
// terminates it. A comma is a delimiter only when commaends is set; a carriage return always
// ends the field, so that no line runs on into the next one.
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

int32_t convertfield(const char* field, int32_t day) {
    if (field[0] == '?') {
        return 0;
    }
    if (day >= firstblankday && day <= lastblankday) {
        return 0;
    }
    const double scale = day < firstfullscaleday ? 2500.0 : 10000.0;
    double v = std::atof(field) * scale - 0.5;
    if (!(v > -readinglimit)) { // also catches nan
        v = v != v ? 0.0 : -readinglimit;
    } else if (v > readinglimit) {
        v = readinglimit;
    }
    return static_cast<int32_t>(v);
}

void storereading(int32_t day, int32_t slot, int32_t v) {
    readings[static_cast<int64_t>(day) * slotsperday + slot] = static_cast<float>(v);
    if (v > 0 && v > slotmax[slot]) {
        slotmax[slot] = v;
        if (v > overallmax) {
            overallmax = v;
        }
    }
}

// Parses one line: the label, then 96 fields. A line or file that ends early leaves the
// missing readings 0; after the carriage return one more byte is read and discarded.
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

} // namespace

int32_t loaddatafile(const char* path) {
    char message[512];
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::snprintf(message, sizeof message, "cannot open %s: %s", path, std::strerror(errno));
        showloaderror(message);
        return -1;
    }
    int64_t crs = 0;
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        crs += c == carriagereturn;
    }
    if (std::ferror(file) || std::fseek(file, 0, SEEK_SET) != 0) {
        std::snprintf(message, sizeof message, "cannot read %s: %s", path, std::strerror(errno));
        std::fclose(file);
        showloaderror(message);
        return -1;
    }
    if (crs == 0) {
        std::snprintf(message, sizeof message, "%s holds no complete day", path);
        std::fclose(file);
        showloaderror(message);
        return -1;
    }
    if (crs > INT32_MAX / (slotsperday * 4)) {
        std::snprintf(message, sizeof message, "%s holds too many days", path);
        std::fclose(file);
        showloaderror(message);
        return -1;
    }
    // A second load replaces the table of the first.
    std::free(daylabels);
    std::free(readings);
    daylabels = nullptr;
    readings = nullptr;
    daycount = static_cast<int32_t>(crs);

    daylabels =
        static_cast<char(*)[labelsize]>(std::malloc(static_cast<size_t>(daycount) * labelsize));
    if (daylabels == nullptr) {
        daycount = 0;
        std::fclose(file);
        showloaderror("malloc failed (1)");
        return -1;
    }
    readings = static_cast<float*>(std::malloc(static_cast<size_t>(daycount) * 384));
    if (readings == nullptr) {
        daycount = 0;
        std::fclose(file);
        showloaderror("malloc failed (2)");
        return -1;
    }
    curday = daycount >> 1;
    curslot = 47;
    overallmax = 0;
    slotmax.fill(0);

    // Every line ends at its own carriage return, so each counted line is parsed; only a
    // carriage return swallowed as the byte after another one lets the file end early, and
    // the days after that come out empty.
    for (int32_t day = 0; day < daycount; ++day) {
        parseday(file, day);
    }
    std::fclose(file);
    return 0;
}

int32_t loaddata() {
    return loaddatafile(datapath);
}
