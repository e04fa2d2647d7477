// SDL audio output: SDL's audio thread calls back for each block and the device's mix fills
// it. The one file of the sound device that includes SDL.
#include "platform/kernel/syssetup.h"
#include "platform/sound/internal/soundoutputs.h"

#include <SDL.h>

namespace {

// Why the last open failed.
const char* lastfailure = "";

void fillblock(void* userdata, Uint8* stream, int length) {
    dsdevicestate* device = static_cast<dsdevicestate*>(userdata);
    std::lock_guard<std::mutex> guard(device->lock);
    dsmixdevice(device, reinterpret_cast<int16_t*>(stream), length / 4);
}

int32_t opensdl(dsdevicestate* device) {
    // SIGINT and SIGTERM stay the program's own (syswatchquitsignals), as for the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        lastfailure = SDL_GetError();
        return DSERR_NODRIVER;
    }
    SDL_AudioSpec want{};
    want.freq = DSOUTPUT_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = DSOUTPUT_CHANNELS;
    want.samples = 1024;
    want.callback = fillblock;
    want.userdata = device;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the hardware's if it must.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        lastfailure = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return DSERR_NODRIVER;
    }
    device->sdlaudio = id;
    SDL_PauseAudioDevice(id, 0);
    return DS_OK;
}

void closesdl(dsdevicestate* device) {
    // Waits for a running callback; it takes device->lock, so this must not hold it.
    SDL_CloseAudioDevice(device->sdlaudio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device->sdlaudio = 0;
}

const char* sdlfailure() {
    return lastfailure;
}

} // namespace

const dsoutputtable dssdloutput{
    .kind = SYSSOUND_SDL,
    .open = opensdl,
    .close = closesdl,
    .failure = sdlfailure,
};
