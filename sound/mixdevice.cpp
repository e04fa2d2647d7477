// The sound device, its primary buffer and the mixing buffer.
#include "sound/mixdevice.h"

#include "base/shellstate.h"
#include "sound/loopbuffer.h"
#include "sound/mixer.h"
#include "sound/soundcache.h"
#include "sound/soundguard.h"
#include "sound/soundtables.h"
#include "sound/streams.h"

#include <cstdlib>

dsdevice* sounddevice = nullptr;
dsbuffer* primarybuffer = nullptr;
dsbuffer* mixbuffer = nullptr;
int32_t mixrate = 0;
float mixinvrate = 0.0f;
int32_t mixbytes = 0;
uint8_t mixshift = 0;
uint32_t mixbufferflags = DSBCAPS_GETCURRENTPOSITION2;
int32_t mastervolume = 100;

namespace {

// The device cannot run: the user is told, and the process ends as a failure.
[[noreturn]] void soundfailure(const char* text) {
    messagebox(mainwindow, text, "ERROR", MB_OK);
    std::exit(EXIT_STARTFAILED);
}

} // namespace

int32_t initdirectsound() {
    if (sounddevice != nullptr) {
        uninitdirectsound();
    }
    if (dscreate(nullptr, &sounddevice) != DS_OK) {
        sounddevice = nullptr;
        soundfailure("DirectSoundCreate");
    }
    if (dssetcooperativelevel(sounddevice, mainwindow, DSSCL_PRIORITY) != DS_OK) {
        soundfailure("SetCooperativeLevel");
    }
    const dsbufferdesc primary{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    if (dscreatebuffer(sounddevice, &primary, &primarybuffer) < 0) {
        primarybuffer = nullptr;
        dsreleasedevice(sounddevice);
        sounddevice = nullptr;
        soundfailure("CreateSoundBuffer (primary) failed");
    }
    dsplay(primarybuffer, 0, 0, DSBPLAY_LOOPING);
    if (mastervolume != 100) {
        dssetvolume(primarybuffer, volumetable[static_cast<size_t>(mastervolume)]);
    }
    return initmixbuffer(sounddevice, MIXRATE_DEFAULT, MIXCHANNELS_DEFAULT, MIXBYTES_DEFAULT);
}

int32_t initmixbuffer(dsdevice* device, int32_t rate, int32_t channels, int32_t bytespersample) {
    if (mixbuffer != nullptr) {
        uninitmixbuffer();
    }
    mixbytes = bytespersample;
    mixshift = static_cast<uint8_t>(channels + bytespersample - 2);
    mixrate = rate;
    mixinvrate = rate > 0 ? static_cast<float>(1.0 / rate) : 0.0f;

    // The accumulator that shadows the ring holds silence as the ring will, and nothing is
    // queued from an earlier buffer: the state is ready before the new ring plays.
    mixaccum.fill(0);
    mixcursor = 0;
    initinterptables();
    mixbuffer = startsilentloop(device, rate, channels, bytespersample, mixbufferflags,
                                static_cast<uint32_t>(MIXBUFFER_BYTES));
    if (mixbuffer == nullptr) {
        return -1;
    }
    return 0;
}

void uninitmixbuffer() {
    // Freeing sounds under a running mixer would pull them from under it: wait for the lock.
    waitsoundlock();
    voicecount = 0;
    if (mixbuffer != nullptr) {
        dsstop(mixbuffer);
    }
    freesoundcache();
    if (mixbuffer != nullptr) {
        dsreleasebuffer(mixbuffer);
        mixbuffer = nullptr;
    }
    releasesoundlock();
}

void uninitdirectsound() {
    uninitmixbuffer();
    removeallstreams();
    if (sounddevice != nullptr) {
        dsreleasedevice(sounddevice);
        sounddevice = nullptr;
    }
    primarybuffer = nullptr;
}

void setmastervolume(int32_t step) {
    if (primarybuffer == nullptr) {
        return;
    }
    step = step < 0 ? 0 : step > 100 ? 100 : step;
    mastervolume = step;
    dssetvolume(primarybuffer, volumetable[static_cast<size_t>(step)]);
}
