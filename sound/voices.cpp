// Starting voices, with their beginning mixed straight into the queued part of the ring, and
// changing them afterwards.
#include "sound/voices.h"

#include "sound/mixdevice.h"
#include "sound/mixer.h"
#include "sound/mixkernels.h"
#include "sound/placement.h"
#include "sound/soundguard.h"
#include "sound/soundtables.h"
#include "sound/voicemotion.h"
#include "sound/wavefile.h"

#include <cmath>

// With mixinvrate the reciprocal of the output rate, a 22050 Hz sound at freq 1 on a 44100 Hz ring
// gives 22050 x 1024 / 44100 = 512, half a sample per frame.
int32_t soundstep(const soundclip* clip, float freq) {
    // The three single-precision factors multiplied in double precision, truncated.
    const double step = static_cast<double>(clip->rate1024) * static_cast<double>(mixinvrate) *
                        static_cast<double>(freq);
    // Written as a negated comparison so that a NaN freq also gives 0, and is refused like a step
    // too small to advance.
    if (!(step >= 1.0)) {
        return 0;
    }
    // The cap is tested on the double, before the cast, because converting a value beyond int32_t
    // is undefined.
    return step >= 1048576.0 ? 1048576 : static_cast<int32_t>(step);
}

namespace {

// The queued part of the ring, from the play cursor up to mixcursor, gets the voice's start.
// A mixcursor at the play position means a pass has just filled the whole ring, not that
// nothing is queued: the start goes into all of it, and is heard from the next frame played.
// false when the position or the lock fails.
bool mixqueued(voice& v, const soundclip* clip) {
    uint32_t play = 0;
    if (dsgetcurrentposition(mixbuffer, &play, nullptr) != DS_OK) {
        return false;
    }
    const int32_t p = static_cast<int32_t>(play) & MIXBUFFER_MASK;
    // The mask makes the distance right across the ring's end: a cursor 400 bytes past the start
    // with play 400 bytes before the end gives 800.
    int32_t queued = (mixcursor - p) & MIXBUFFER_MASK;
    if (queued == 0) {
        queued = MIXBUFFER_BYTES;
    }
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    if (dslock(mixbuffer, static_cast<uint32_t>(p), static_cast<uint32_t>(queued), &span1, &bytes1,
               &span2, &bytes2, 0) != DS_OK) {
        return false;
    }
    void* const addresses[2] = {span1, span2};
    const int32_t frames[2] = {static_cast<int32_t>(bytes1 >> mixshift),
                               static_cast<int32_t>(bytes2 >> mixshift)};
    // The accumulator has one entry per 16-bit sample, so byte offset p is entry p / 2 (byte 4096
    // is entry 2048). The second span, when there is one, begins at the ring's start, hence entry
    // 0.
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
        } else {
            const int32_t looplength = (clip->length - clip->loopstart) * 1024;
            // advancevoice takes the ears back only once both are past the end, so the ear ahead
            // may still stand beyond it here and each is wrapped on its own. With length 100 and
            // loopstart 40, end is 102400 and looplength 61440, and position 110000 becomes 40960
            // + 7600 = 48560.
            mixchannelloop(v.data, wrapintoloop(v.posl, end, looplength), v.step, v.gainl, 0,
                           accums[s], n, v.table);
            mixchannelloop(v.data, wrapintoloop(v.posr, end, looplength), v.step, v.gainr, 0,
                           accums[s] + 1, n, v.table);
        }
        // Carries the voice on to the second span, and after that to mixcursor, where the next
        // pass takes it up.
        advancevoice(v, v.step, v.step, n);
    }
    for (int32_t s = 0; s < 2; ++s) {
        if (addresses[s] != nullptr) {
            clipmix(accums[s], addresses[s], frames[s]);
        }
    }
    dsunlock(mixbuffer, span1, bytes1, span2, bytes2);
    return true;
}

// Runs with soundlock held, which loadwave requires. The voice is built in a local and enters
// voicetable only after its start is in the ring, so a refusal at any step leaves no voice behind.
int32_t startlocked(const char* name, int32_t volume, float freq, const float* pos,
                    uint32_t flags) {
    uint32_t status = 0;
    // The voice's start goes into the accumulator, which shadows only the 16-bit stereo ring.
    if (mixbuffer == nullptr || mixshift != 2 || mixbytes != 2 ||
        dsgetstatus(mixbuffer, &status) != DS_OK || (status & DSBSTATUS_LOOPING) == 0) {
        return SOUNDSTART_REFUSED;
    }
    soundclip* clip = nullptr;
    if ((flags & sndmemory) != 0) {
        // With sndmemory, name is the address of the image and not text; the memory name spells
        // that address out so that loadwave can take it like a file name.
        char memoryname[MEMORYNAME_BYTES];
        makememoryname(name, memoryname);
        clip = loadwave(memoryname);
    } else {
        clip = loadwave(name);
    }
    if (clip == nullptr) {
        return SOUNDSTART_REFUSED;
    }
    voice v{};
    v.data = clipsamples(clip);
    v.step = soundstep(clip, freq);
    if (v.step == 0) {
        return SOUNDSTART_REFUSED; // a voice that never advances would never end
    }
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    // Volume 50 gives 16384. Volume 100 gives 32768, which is held at 32767 because 32768 << 16
    // does not fit in a positive int32_t.
    int32_t h = volume * 32768 / 100;
    h = h >= 32768 ? 32767 : h;
    v.volume = h << 16;
    // Must come before sndfollow turns sndpositioned on, or a null pos would be read below.
    if (pos == nullptr) {
        flags &= ~(sndpositioned | sndfollow);
    }
    if ((flags & sndfollow) != 0) {
        flags |= sndpositioned;
    }
    // Without a real loop start the loop length would be worked out from the SOUNDCLIP_NOLOOP
    // marker, so the sound plays once instead.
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
        // A delay becomes a negative start position: at step 512, an ear delayed by 10240 reaches
        // sample 0 after 20 frames.
        v.posl = -ears.delayl;
        v.posr = -ears.delayr;
    } else {
        v.gainl = v.volume;
        v.gainr = v.volume;
    }
    // The pass runs while the voice is not yet in voicetable, so it cannot mix it. mixqueued then
    // adds the start up to the mixcursor this leaves; entering the voice first would put it in
    // twice.
    mixsound(8192);
    if (!mixqueued(v, clip)) {
        return SOUNDSTART_REFUSED;
    }
    const bool over = (v.flags & sndloop) == 0 && voiceover(v);
    // A sound that ended within the queued part needs no voice. With a full table only the start
    // already in the ring is heard, and usecount stays as it was.
    if (!over && voicecount < MAXVOICES) {
        voicetable[static_cast<size_t>(voicecount)] = v;
        voicecount += 1;
        clip->usecount += 1;
    }
    return SOUNDSTART_MIXED;
}

} // namespace

int32_t trystartsound(const char* name, int32_t volume, float freq, const float* pos,
                      uint32_t flags) {
    if (takesoundlock() == 0) {
        return SOUNDSTART_BUSY;
    }
    // startlocked returns from many places; calling it from here keeps the release of the lock in
    // one.
    const int32_t result = startlocked(name, volume, freq, pos, flags);
    releasesoundlock();
    return result;
}

void startsound(const char* name, int32_t volume, float freq, const float* pos, uint32_t flags) {
    trystartsound(name, volume, freq, pos, flags);
}

void controlsound(const float* key, intptr_t code) {
    if (takesoundlock() == 0) {
        return;
    }
    for (int32_t index = voicecount - 1; index >= 0; --index) {
        voice& v = voicetable[static_cast<size_t>(index)];
        // A null key selects all voices, so detached voices, whose key is null, cannot be
        // addressed on their own.
        if (key != nullptr && v.key != key) {
            continue;
        }
        // The flag and the table change together. What is already mixed into the ring keeps its
        // old sound.
        if (code == SOUND_LOWPASS) {
            v.flags |= sndlowpass;
            v.table = lowpasstable.data();
        } else if (code == SOUND_CUBIC) {
            v.flags &= ~sndlowpass;
            v.table = cubictable.data();
        } else if (code == SOUND_STOP) {
            // The replaced key puts the voice out of reach of later calls with its old key. It is
            // no longer the address of a position either, so sndfollow has to go with it.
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
