// The display set-up's one measurement: which store kind converts this machine's frame faster.
#include <cstdint>

#include "platform/kernel/syskernel.h"
#include "video/video.h"
#include "video/videointernal.h"
#include "video/videomemory.h"

namespace {

constexpr int32_t CALIBRATIONROUNDS = 3;

} // namespace

void videocalibrateconvert() {
    if (memframe == nullptr || disptype == 0 || videohavesse2() == 0 ||
        (cpufeatures & CPU_MMXEXT) == 0 || dispwidth <= 0 || dispheight <= 0) {
        return;
    }
    const int32_t destpitch = videobytesperpixel(disptype) * dispwidth;
    auto* scratch = static_cast<uint8_t*>(
        videoalloc(static_cast<size_t>(destpitch) * static_cast<size_t>(dispheight)));
    if (scratch == nullptr) {
        return;
    }
    const uint32_t savedstate = ditherstate;
    const int32_t savedphase = ditherphase;
    // The shortest of a few turns of each kind: the first turn also warms the caches and the
    // look-up tables, and a turn the scheduler interrupted does not count.
    int64_t best[2] = {INT64_MAX, INT64_MAX};
    const size_t kinds[2] = {CONVERT_ORDINARY, CONVERT_NONTEMPORAL};
    for (int32_t round = 0; round < CALIBRATIONROUNDS; ++round) {
        for (int32_t kind = 0; kind < 2; ++kind) {
            convertstreambytes = kinds[kind];
            const int64_t start = sysperformancecounter();
            convertframe(memframe, memframepitch, dispwidth, dispheight, scratch, disptype,
                         destpitch);
            const int64_t spent = sysperformancecounter() - start;
            best[kind] = spent < best[kind] ? spent : best[kind];
        }
    }
    ditherstate = savedstate;
    ditherphase = savedphase;
    videofree(scratch);
    convertstreambytes = best[1] < best[0] - best[0] / 8 ? CONVERT_NONTEMPORAL : CONVERT_ORDINARY;
}
