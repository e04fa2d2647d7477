// Fuzz target of the data loader: every input is written to a file (in memory) and loaded with
// loaddatafile, the loader's own entry. A loaded table must then hold what the file says:
// one day per carriage return, every label terminated inside its slot, every reading a whole
// number within the loader's limit, and the slot and overall maxima equal to the largest
// positive readings. Failures (no complete day) are shown on the headless machine's message box.
#include "app/appstate.h"
#include "app/daytable.h"
#include "platform/kernel/syssetup.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr float READINGLIMIT = 16777216.0f;

std::string scratchpath;
int scratchfile = -1;

// An in-memory file of this process's own, made once, under a name fopen can open. (A file
// on disk, truncated for every input, made the target a thousand times slower.)
const char* scratch() {
    if (scratchfile < 0) {
        syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_SILENT, 0, SYSCLOCK_REAL});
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
    require(curday == daycount >> 1 && curslot == 47);
    std::array<int32_t, slotsperday> maxima{};
    for (int32_t day = 0; day < daycount; ++day) {
        require(std::memchr(daylabels[day], 0, labelsize) != nullptr);
        for (int32_t slot = 0; slot < slotsperday; ++slot) {
            const float v = reading(day, slot);
            require(std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= READINGLIMIT);
            const int32_t whole = static_cast<int32_t>(v);
            if (whole > maxima[slot]) {
                maxima[slot] = whole;
            }
        }
    }
    int32_t overall = 0;
    for (int32_t slot = 0; slot < slotsperday; ++slot) {
        require(slotmax[slot] == maxima[slot]);
        overall = maxima[slot] > overall ? maxima[slot] : overall;
    }
    require(overallmax == overall);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = scratch();
    if (ftruncate(scratchfile, 0) != 0 ||
        (size > 0 && pwrite(scratchfile, data, size, 0) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    const bool anyday = size > 0 && std::memchr(data, 13, size) != nullptr;
    const int32_t result = loaddatafile(path);
    // Only a file without a carriage return is refused (inputs are far too short to hold more
    // days than the table can).
    require(result == (anyday ? 0 : -1));
    if (result == 0) {
        checktable(data, size);
    }
    return 0;
}
