// One channel of one voice into the accumulator: the frames before the sound's start and past
// its end are cut off by division before the inner loop runs. The inner loop is the SSE2 one
// when cpufeatures reports MMX (every x86-64 processor), else the portable one; both give the
// same results.
#include "base/cpufeatures.h"
#include "sound/mixer.h"
#include "sound/mixkernels.h"

namespace {

channelkernel channelpath() {
    return (cpufeatures & CPU_MMX) != 0 && mixchannelsimd != nullptr ? mixchannelsimd
                                                                     : mixchannelportable;
}

// The sound's length, from the clip header before the samples.
int32_t samplecount(const int16_t* data) {
    return clipofsamples(const_cast<int16_t*>(data))->length;
}

// Drops the frames whose positions lie before the sound's start (pos < 0), moving pos, gain
// and out to the first frame that remains: false when no frame reaches the start. Positions
// are worked out in 64 bits, so that no step or frame count can wrap them.
bool skipbeforestart(int32_t& pos, int32_t step, int32_t& gain, int32_t gaininc, int32_t*& out,
                     int32_t& frames) {
    if (pos + static_cast<int64_t>(step) * (frames - 1) < 0) {
        return false;
    }
    if (pos < 0) {
        // step > 0 here: a step of 0 or less with pos < 0 never reaches 0.
        const int64_t skip = (step - static_cast<int64_t>(pos) - 1) / step;
        pos = static_cast<int32_t>(pos + skip * step);
        gain = wrapadd(gain, wrapmul(static_cast<int32_t>(skip), gaininc));
        out += 2 * skip;
        frames -= static_cast<int32_t>(skip);
    }
    return true;
}

} // namespace

void mixchannel(const int16_t* data, int32_t pos, int32_t step, int32_t gain, int32_t gaininc,
                int32_t* out, int32_t frames, const int16_t* table) {
    if (frames <= 0) {
        return;
    }
    const int64_t end = static_cast<int64_t>(samplecount(data)) * 1024;
    if (pos >= end || !skipbeforestart(pos, step, gain, gaininc, out, frames)) {
        return;
    }
    if ((pos + static_cast<int64_t>(step) * (frames - 1)) >= end) {
        frames = static_cast<int32_t>((end + step - pos - 1) / step);
    }
    if (frames > 0) {
        channelpath()(data, pos, step, gain, gaininc, out, frames, table);
    }
}

void mixchannelloop(int16_t* data, int32_t pos, int32_t step, int32_t gain, int32_t gaininc,
                    int32_t* out, int32_t frames, const int16_t* table) {
    if (frames <= 0) {
        return;
    }
    const soundclip* clip = clipofsamples(data);
    const int32_t length = clip->length;
    const int32_t loopstart = clip->loopstart;
    if (loopstart < 0 || loopstart >= length) {
        mixchannel(data, pos, step, gain, gaininc, out, frames, table);
        return;
    }
    const int64_t end = static_cast<int64_t>(length) * 1024;
    const int64_t looplength = static_cast<int64_t>(length - loopstart) * 1024;
    if (!skipbeforestart(pos, step, gain, gaininc, out, frames)) {
        return;
    }
    // Interpolation across the end reads the loop's first samples. Copied one by one, so a loop
    // shorter than 4 samples repeats itself into the guard.
    for (int32_t i = 0; i < SOUNDCLIP_GUARDS; ++i) {
        data[length + i] = data[loopstart + i];
    }
    int64_t position = pos;
    while (frames > 0 && position + static_cast<int64_t>(step) * (frames - 1) >= end) {
        const int64_t before = (end - position + step - 1) / step;
        mixchannel(data, static_cast<int32_t>(position), step, gain, gaininc, out,
                   static_cast<int32_t>(before), table);
        position += before * step - looplength;
        gain = wrapadd(gain, wrapmul(static_cast<int32_t>(before), gaininc));
        out += 2 * before;
        frames -= static_cast<int32_t>(before);
    }
    mixchannel(data, static_cast<int32_t>(position), step, gain, gaininc, out, frames, table);
    for (int32_t i = 0; i < SOUNDCLIP_GUARDS; ++i) {
        data[length + i] = 0;
    }
}

void clipmix(const int32_t* acc, void* out, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    int16_t* samples = static_cast<int16_t*>(out);
    if ((cpufeatures & CPU_MMX) != 0 && clipmixsimd != nullptr) {
        clipmixsimd(acc, samples, frames);
    } else {
        clipmixportable(acc, samples, frames);
    }
}
