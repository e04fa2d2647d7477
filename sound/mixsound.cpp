// The mixing pass: everything played since the previous pass is mixed anew from the voices,
// so that the queued data always reaches from the play cursor around the whole ring.
#include "sound/loopbuffer.h"
#include "sound/mixdevice.h"
#include "sound/mixer.h"
#include "sound/mixkernels.h"
#include "sound/placement.h"
#include "sound/voicemotion.h"

#include <algorithm>
#include <cstring>

std::array<voice, MAXVOICES> voicetable{};
int32_t voicecount = 0;
std::array<int32_t, 2 * MIXFRAMES> mixaccum{};
int32_t mixcursor = 0;
std::array<float, 3> listenerpos{};
std::array<float, 3> listenerright{};

namespace {

struct mixspan {
    void* address;
    int32_t frames;
    int32_t* accum; // left int of the span's first frame
};

void endvoice(int32_t index) {
    voice& v = voicetable[static_cast<size_t>(index)];
    clipofsamples(v.data)->usecount -= 1;
    voicecount -= 1;
    if (index != voicecount) {
        v = voicetable[static_cast<size_t>(voicecount)];
    }
}

// One voice over the pass's spans (frames in all).
void mixvoice(int32_t index, const mixspan* spans, int32_t frames) {
    voice& v = voicetable[static_cast<size_t>(index)];
    const soundclip* clip = clipofsamples(v.data);
    const int32_t length = clip->length;
    if ((v.flags & sndfollow) != 0) {
        v.posx = v.key[0];
        v.posy = v.key[1];
        v.posz = v.key[2];
    }
    int32_t stepl = v.step;
    int32_t stepr = v.step;
    int32_t incl = 0;
    int32_t incr = 0;
    if ((v.flags & sndpositioned) != 0) {
        const earplacement ears = placevoice(v);
        incl = wrapdiv(wrapsub(ears.targetl, v.gainl), frames);
        incr = wrapdiv(wrapsub(ears.targetr, v.gainr), frames);
        // Each ear moves linearly to where the sound was its delay ago; worked out in 64 bits,
        // so that a long sound at a high step does not wrap.
        const int64_t base = v.time + static_cast<int64_t>(v.step) * frames;
        stepl = holdposition((base - ears.delayl - v.posl) / frames);
        stepr = holdposition((base - ears.delayr - v.posr) / frames);
        // A source receding at the speed of sound or faster leaves an ear nothing new to hear:
        // its position would stand or run backwards. The voice fades out over this pass, its
        // ears held where they are, and ends.
        if (stepl <= 0 || stepr <= 0) {
            v.flags |= sndstopping;
            stepl = std::max(stepl, 0);
            stepr = std::max(stepr, 0);
        }
    }
    if ((v.flags & sndstopping) != 0) {
        incl = wrapdiv(v.gainl, -frames);
        incr = wrapdiv(v.gainr, -frames);
    }
    const int32_t end = length * 1024;
    for (int32_t s = 0; s < 2; ++s) {
        const mixspan& span = spans[s];
        if (span.address == nullptr) {
            continue;
        }
        const int32_t n = span.frames;
        if ((v.flags & sndloop) == 0) {
            mixchannel(v.data, v.posl, stepl, v.gainl, incl, span.accum, n, v.table);
            mixchannel(v.data, v.posr, stepr, v.gainr, incr, span.accum + 1, n, v.table);
        } else {
            const int32_t looplength = (length - clip->loopstart) * 1024;
            mixchannelloop(v.data, wrapintoloop(v.posl, end, looplength), stepl, v.gainl, incl,
                           span.accum, n, v.table);
            mixchannelloop(v.data, wrapintoloop(v.posr, end, looplength), stepr, v.gainr, incr,
                           span.accum + 1, n, v.table);
        }
        advancevoice(v, stepl, stepr, n);
        v.gainl = wrapadd(v.gainl, wrapmul(incl, n));
        v.gainr = wrapadd(v.gainr, wrapmul(incr, n));
        if ((v.flags & sndloop) == 0 && voiceover(v)) {
            endvoice(index);
            return;
        }
    }
    if ((v.flags & sndstopping) != 0) {
        endvoice(index);
    }
}

} // namespace

void mixsound(int32_t minbytes) {
    if (mixbuffer == nullptr) {
        return;
    }
    uint32_t status = 0;
    if (dsgetstatus(mixbuffer, &status) != DS_OK || (status & DSBSTATUS_LOOPING) == 0) {
        return;
    }
    uint32_t play = 0;
    if (dsgetcurrentposition(mixbuffer, &play, nullptr) != DS_OK) {
        return;
    }
    const int32_t playpos = static_cast<int32_t>(play);
    const int32_t free = (playpos - mixcursor) & MIXBUFFER_MASK;
    const int32_t frames = free >> mixshift;
    if (free < minbytes || frames == 0) {
        return;
    }
    const int32_t start = mixcursor & MIXBUFFER_MASK;
    // Voices are mixed only into the 16-bit stereo ring the accumulator shadows; a ring of
    // another format only ever carries silence.
    const bool stereo16 = mixshift == 2 && mixbytes == 2;
    if (stereo16) {
        if (start < ((playpos - 1) & MIXBUFFER_MASK)) {
            std::memset(mixaccum.data() + start / 2, 0, 2 * static_cast<size_t>(free));
        } else {
            std::memset(mixaccum.data() + start / 2, 0,
                        sizeof(int32_t) * mixaccum.size() - 2 * static_cast<size_t>(start));
            std::memset(mixaccum.data(), 0, 2 * static_cast<size_t>(playpos & MIXBUFFER_MASK));
        }
    }
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    if (dslock(mixbuffer, static_cast<uint32_t>(start), static_cast<uint32_t>(free), &span1,
               &bytes1, &span2, &bytes2, 0) != DS_OK) {
        return;
    }
    if (voicecount == 0 || !stereo16) {
        silencespans(span1, bytes1, span2, bytes2, mixbytes);
    } else {
        const mixspan spans[2] = {
            {span1, static_cast<int32_t>(bytes1 >> mixshift), mixaccum.data() + start / 2},
            {span2, static_cast<int32_t>(bytes2 >> mixshift), mixaccum.data()},
        };
        for (int32_t index = voicecount - 1; index >= 0; --index) {
            mixvoice(index, spans, frames);
        }
        for (const mixspan& span : spans) {
            if (span.address != nullptr) {
                clipmix(span.accum, span.address, span.frames);
            }
        }
    }
    dsunlock(mixbuffer, span1, bytes1, span2, bytes2);
    mixcursor = playpos;
}
