// Starting voices, with their beginning mixed straight into the queued part of the ring, and
// changing them afterwards.
#include "sound/voices.h"

#include "sound/mixdevice.h"
#include "sound/mixer.h"
#include "sound/mixkernels.h"
#include "sound/placement.h"
#include "sound/soundguard.h"
#include "sound/soundtables.h"
#include "sound/wavefile.h"

#include <cmath>

namespace {

// The step for the sound at freq: the three single-precision factors multiplied in double
// precision, truncated. Held within 0..2^20 (1024 samples a frame), so that no position wraps.
int32_t voicestep(const soundclip* clip, float freq) {
    const double step = static_cast<double>(clip->rate1024) * static_cast<double>(mixinvrate) *
                        static_cast<double>(freq);
    if (!(step > 0.0)) {
        return 0;
    }
    return step >= 1048576.0 ? 1048576 : static_cast<int32_t>(step);
}

// The queued part of the ring, from the play cursor up to mixcursor, gets the voice's start.
// false when the position or the lock fails.
bool mixqueued(voice& v, const soundclip* clip) {
    uint32_t play = 0;
    if (dsgetcurrentposition(mixbuffer, &play, nullptr) != DS_OK) {
        return false;
    }
    const int32_t p = static_cast<int32_t>(play) & MIXBUFFER_MASK;
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    if (dslock(mixbuffer, static_cast<uint32_t>(p),
               static_cast<uint32_t>((mixcursor - p) & MIXBUFFER_MASK), &span1, &bytes1, &span2,
               &bytes2, 0) != DS_OK) {
        return false;
    }
    void* const addresses[2] = {span1, span2};
    const int32_t frames[2] = {static_cast<int32_t>(bytes1 >> mixshift),
                               static_cast<int32_t>(bytes2 >> mixshift)};
    int32_t* const accums[2] = {mixaccum.data() + p / 2, mixaccum.data()};
    const int32_t end = clip->length * 1024;
    for (int32_t s = 0; s < 2; ++s) {
        if (addresses[s] == nullptr) {
            continue;
        }
        const int32_t n = frames[s];
        if ((v.flags & sndloop) == 0) {
            mixchannel(v.data, v.posl, v.step, v.gainl, 0, accums[s], n, v.table);
            mixchannel(v.data, v.posr, v.step, v.gainr, 0, accums[s] + 1, n, v.table);
            v.time = wrapadd(v.time, wrapmul(v.step, n));
            v.posl = wrapadd(v.posl, wrapmul(v.step, n));
            v.posr = wrapadd(v.posr, wrapmul(v.step, n));
        } else {
            const int32_t looplength = (clip->length - clip->loopstart) * 1024;
            int32_t pl = v.posl;
            int32_t pr = v.posr;
            while (pl >= end) {
                pl -= looplength;
            }
            while (pr >= end) {
                pr -= looplength;
            }
            mixchannelloop(v.data, pl, v.step, v.gainl, 0, accums[s], n, v.table);
            mixchannelloop(v.data, pr, v.step, v.gainr, 0, accums[s] + 1, n, v.table);
            v.time = wrapadd(v.time, wrapmul(v.step, n));
            v.posl = wrapadd(v.posl, wrapmul(v.step, n));
            v.posr = wrapadd(v.posr, wrapmul(v.step, n));
            while (v.posl >= end && v.posr >= end) {
                v.time = wrapsub(v.time, looplength);
                v.posl -= looplength;
                v.posr -= looplength;
            }
        }
    }
    for (int32_t s = 0; s < 2; ++s) {
        if (addresses[s] != nullptr) {
            clipmix(accums[s], addresses[s], frames[s]);
        }
    }
    dsunlock(mixbuffer, span1, bytes1, span2, bytes2);
    return true;
}

void startlocked(const char* name, int32_t volume, float freq, const float* pos, uint32_t flags) {
    uint32_t status = 0;
    // The voice's start goes into the accumulator, which shadows only the 16-bit stereo ring.
    if (mixbuffer == nullptr || mixshift != 2 || mixbytes != 2 ||
        dsgetstatus(mixbuffer, &status) != DS_OK || (status & DSBSTATUS_LOOPING) == 0) {
        return;
    }
    soundclip* clip = nullptr;
    if ((flags & sndmemory) != 0) {
        char memoryname[MEMORYNAME_BYTES];
        makememoryname(name, memoryname);
        clip = loadwave(memoryname);
    } else {
        clip = loadwave(name);
    }
    if (clip == nullptr) {
        return;
    }
    voice v{};
    v.data = clipsamples(clip);
    v.step = voicestep(clip, freq);
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    int32_t h = volume * 32768 / 100;
    h = h >= 32768 ? 32767 : h;
    v.volume = h << 16;
    if (pos == nullptr) {
        flags &= ~(sndpositioned | sndfollow);
    }
    if ((flags & sndfollow) != 0) {
        flags |= sndpositioned;
    }
    if ((flags & sndloop) != 0 && clip->loopstart == SOUNDCLIP_NOLOOP) {
        flags &= ~sndloop;
    }
    v.flags = flags;
    v.table = (flags & sndlowpass) != 0 ? lowpasstable.data() : cubictable.data();
    v.key = pos;
    if ((flags & sndpositioned) != 0) {
        v.posx = pos[0];
        v.posy = pos[1];
        v.posz = pos[2];
        const earplacement ears = placevoice(v);
        v.gainl = ears.targetl;
        v.gainr = ears.targetr;
        v.posl = -ears.delayl;
        v.posr = -ears.delayr;
    } else {
        v.gainl = v.volume;
        v.gainr = v.volume;
    }
    mixsound(8192);
    if (!mixqueued(v, clip)) {
        return;
    }
    const bool over = (v.posl >> 10) >= clip->length && (v.posr >> 10) >= clip->length &&
                      (v.flags & sndloop) == 0;
    if (!over && voicecount < MAXVOICES) {
        voicetable[static_cast<size_t>(voicecount)] = v;
        voicecount += 1;
        clip->usecount += 1;
    }
}

} // namespace

void startsound(const char* name, int32_t volume, float freq, const float* pos, uint32_t flags) {
    if (takesoundlock() == 0) {
        return;
    }
    startlocked(name, volume, freq, pos, flags);
    releasesoundlock();
}

void controlsound(const float* key, intptr_t code) {
    if (takesoundlock() == 0) {
        return;
    }
    for (int32_t index = voicecount - 1; index >= 0; --index) {
        voice& v = voicetable[static_cast<size_t>(index)];
        if (key != nullptr && v.key != key) {
            continue;
        }
        if (code == SOUND_LOWPASS) {
            v.flags |= sndlowpass;
            v.table = lowpasstable.data();
        } else if (code == SOUND_CUBIC) {
            v.flags &= ~sndlowpass;
            v.table = cubictable.data();
        } else if (code == SOUND_STOP) {
            v.key = reinterpret_cast<const float*>(SOUND_STOP);
            v.flags = (v.flags & ~sndfollow) | sndstopping;
        } else if (code == SOUND_DETACH) {
            v.key = nullptr;
            v.flags &= ~sndfollow;
        } else {
            v.key = reinterpret_cast<const float*>(code);
        }
    }
    releasesoundlock();
}
