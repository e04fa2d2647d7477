// The sound device, its primary buffer and the mixing buffer.
#include "sound/mixdevice.h"

#include "base/failure.h"
#include "sound/loopbuffer.h"
#include "sound/mixer.h"
#include "sound/soundcache.h"
#include "sound/soundguard.h"
#include "sound/soundtables.h"
#include "sound/streams.h"

#include <cstddef>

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

// The device cannot run: the failure is reported, and the device is closed again. Always 0,
// the bring-up's result.
int32_t devicefailed(int32_t code, const char* text) {
    reportfailure(SYSAREA_SOUND, code, text);
    primarybuffer = nullptr;
    if (sounddevice != nullptr) {
        dsreleasedevice(sounddevice);
        sounddevice = nullptr;
    }
    return 0;
}

} // namespace

int32_t initdirectsound(windowhandle window) {
    if (sounddevice != nullptr) {
        uninitdirectsound();
    }
    int32_t code = dscreate(nullptr, &sounddevice);
    if (code != DS_OK) {
        sounddevice = nullptr;
        return devicefailed(code, "DirectSoundCreate");
    }
    code = dssetcooperativelevel(sounddevice, window, DSSCL_PRIORITY);
    if (code != DS_OK) {
        return devicefailed(code, "SetCooperativeLevel");
    }
    const dsbufferdesc primary{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    code = dscreatebuffer(sounddevice, &primary, &primarybuffer);
    if (code < 0) {
        return devicefailed(code, "CreateSoundBuffer (primary) failed");
    }
    dsplay(primarybuffer, 0, 0, DSBPLAY_LOOPING);
    if (mastervolume != 100) {
        dssetvolume(primarybuffer, volumetable[static_cast<size_t>(mastervolume)]);
    }
    // Without a mixing buffer the device stays up and the program runs on without sound.
    initmixbuffer(sounddevice, MIXRATE_DEFAULT, MIXCHANNELS_DEFAULT, MIXBYTES_DEFAULT);
    return 1;
}

int32_t initmixbuffer(dsdevice* device, int32_t rate, int32_t channels, int32_t bytespersample) {
    // A running sound thread reads this state in every pass: it changes under soundlock, whose
    // holds nest, so the release of the old ring below takes it again.
    waitsoundlock();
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
    releasesoundlock();
    return mixbuffer != nullptr ? 0 : -1;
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
