// A voice's positions over its sound, in 64 bits so that no step and no sound length wraps
// them.
#include "sound/voicemotion.h"

#include "sound/mixkernels.h"

#include <algorithm>

int32_t wrapintoloop(int32_t position, int32_t end, int32_t looplength) {
    if (position >= end) {
        position = end - looplength + (position - end) % looplength;
    }
    return position;
}

void advancevoice(voice& v, int32_t stepl, int32_t stepr, int32_t frames) {
    int64_t time = v.time + static_cast<int64_t>(v.step) * frames;
    int64_t posl = v.posl + static_cast<int64_t>(stepl) * frames;
    int64_t posr = v.posr + static_cast<int64_t>(stepr) * frames;
    if ((v.flags & sndloop) != 0) {
        const soundclip* clip = clipofsamples(v.data);
        const int64_t end = static_cast<int64_t>(clip->length) * 1024;
        const int64_t looplength = static_cast<int64_t>(clip->length - clip->loopstart) * 1024;
        const int64_t least = std::min(posl, posr);
        if (least >= end) {
            // As many whole loops as take the nearer ear back below the end.
            const int64_t back = ((least - end) / looplength + 1) * looplength;
            time -= back;
            posl -= back;
            posr -= back;
        }
    }
    v.time = holdposition(time);
    v.posl = holdposition(posl);
    v.posr = holdposition(posr);
}

bool voiceover(const voice& v) {
    const int32_t length = clipofsamples(v.data)->length;
    return ((v.posl >> 10) >= length && (v.posr >> 10) >= length) || v.time == INT32_MAX;
}
