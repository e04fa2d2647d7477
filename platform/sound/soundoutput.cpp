// The outputs a device mixes into: an SDL audio device, a silent thread that consumes at the
// real rate where no audio output can be opened, and the headless output that tests step.
#include "platform/sound/soundstate.h"
#include "platform/sound/soundtestcontrol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

std::atomic<int32_t> soundoutputchoice{DSOUTPUT_DEFAULT};

namespace {

std::atomic<int32_t> silentnoticegiven{0};

void sdlcallback(void* userdata, Uint8* stream, int length) {
    dsdevice* device = static_cast<dsdevice*>(userdata);
    std::lock_guard<std::mutex> guard(device->lock);
    mixdevice(device, reinterpret_cast<int16_t*>(stream), length / 4);
}

int32_t opensdl(dsdevice* device) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return DSERR_NODRIVER;
    }
    SDL_AudioSpec want{};
    want.freq = DSOUTPUT_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = DSOUTPUT_CHANNELS;
    want.samples = 1024;
    want.callback = sdlcallback;
    want.userdata = device;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the hardware's if it must.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return DSERR_NODRIVER;
    }
    device->sdldevice = id;
    device->output = DSOUTPUT_SDL;
    SDL_PauseAudioDevice(id, 0);
    return DS_OK;
}

// Every 10 ms, mixes the frames that the real rate has made due since the output started.
void silentloop(dsdevice* device) {
    std::array<int16_t, 2 * DSMIXCHUNK> discard;
    const auto start = std::chrono::steady_clock::now();
    int64_t done = 0;
    while (!device->silentstop.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
        const int64_t due = micros * DSOUTPUT_RATE / 1000000;
        // After a long stall (a suspended machine) skip ahead rather than rush.
        if (due - done > DSOUTPUT_RATE) {
            done = due - DSOUTPUT_RATE;
        }
        std::lock_guard<std::mutex> guard(device->lock);
        while (done < due) {
            const int64_t count = due - done < DSMIXCHUNK ? due - done : DSMIXCHUNK;
            mixdevice(device, discard.data(), static_cast<int32_t>(count));
            done += count;
        }
    }
}

void opensilent(dsdevice* device) {
    device->silentstop.store(0);
    device->output = DSOUTPUT_SILENT;
    device->silentthread = std::thread(silentloop, device);
}

// A program may end with a device open (an emergency exit, or buffers never released): stop
// every output thread before the tables are destroyed, as a running thread would end the
// process with an error.
void closeoutputsatexit() {
    for (dsdevice& device : sounddevices) {
        if (device.inuse.load(std::memory_order_acquire) != 0) {
            closeoutput(&device);
        }
    }
}
} // namespace

int32_t openoutput(dsdevice* device) {
    static const int registered = std::atexit(closeoutputsatexit);
    (void)registered;
    const int32_t choice = soundoutputchoice.load();
    if (choice == DSOUTPUT_HEADLESS) {
        device->output = DSOUTPUT_HEADLESS;
        return DS_OK;
    }
    if (choice == DSOUTPUT_SILENT) {
        opensilent(device);
        return DS_OK;
    }
    if (opensdl(device) == DS_OK) {
        return DS_OK;
    }
    if (choice == DSOUTPUT_SDL) {
        return DSERR_NODRIVER;
    }
    if (silentnoticegiven.exchange(1) == 0) {
        std::fprintf(stderr, "sound: no audio output could be opened (%s); playing silently\n",
                     SDL_GetError());
    }
    opensilent(device);
    return DS_OK;
}

void closeoutput(dsdevice* device) {
    if (device->output == DSOUTPUT_SDL) {
        // Waits for a running callback; it takes device->lock, so this must not hold it.
        SDL_CloseAudioDevice(device->sdldevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (device->output == DSOUTPUT_SILENT) {
        device->silentstop.store(1, std::memory_order_release);
        device->silentthread.join();
    }
    std::lock_guard<std::mutex> guard(device->lock);
    device->output = -1;
    device->sdldevice = 0;
}

int32_t dsselectoutput(int32_t output) {
    if (output < DSOUTPUT_DEFAULT || output > DSOUTPUT_HEADLESS) {
        return DSERR_INVALIDPARAM;
    }
    soundoutputchoice.store(output);
    return DS_OK;
}
