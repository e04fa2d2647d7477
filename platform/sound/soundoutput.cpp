// The outputs a device mixes into: an SDL audio device, a silent thread that consumes at the
// real rate where no audio output can be opened, and the headless output that tests step.
#include "platform/kernel/syssetup.h"
#include "platform/sound/soundstate.h"
#include "platform/sound/soundtestcontrol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

std::atomic<int32_t> outputchoice{DSOUTPUT_DEFAULT};
std::atomic<int32_t> silentnoticegiven{0};

void sdlcallback(void* userdata, Uint8* stream, int length) {
    dsdevice* device = static_cast<dsdevice*>(userdata);
    std::lock_guard<std::mutex> guard(device->lock);
    dsmixdevice(device, reinterpret_cast<int16_t*>(stream), length / 4);
}

// Why the last SDL open failed.
const char* sdlfailure = "";

int32_t opensdl(dsdevice* device) {
    if (const int32_t failure = systakefault(DSFAULT_STARTOUTPUT)) {
        sdlfailure = "the output was refused";
        return failure;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sdlfailure = SDL_GetError();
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
        sdlfailure = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return DSERR_NODRIVER;
    }
    device->sdldevice = id;
    device->output = DSOUTPUT_SDL;
    SDL_PauseAudioDevice(id, 0);
    return DS_OK;
}

// Every 10 ms, mixes the frames that the real rate has made due since the output started.
void silentloop(void* argument) {
    dsdevice* device = static_cast<dsdevice*>(argument);
    std::array<int16_t, 2 * DSMIXCHUNK> discard;
    const auto start = std::chrono::steady_clock::now();
    int64_t done = 0;
    while (!device->silentstop.load(std::memory_order_acquire)) {
        syssleep(10);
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
            dsmixdevice(device, discard.data(), static_cast<int32_t>(count));
            done += count;
        }
    }
}

int32_t opensilent(dsdevice* device) {
    if (const int32_t failure = systakefault(DSFAULT_STARTOUTPUT)) {
        return failure;
    }
    device->silentstop.store(0);
    device->output = DSOUTPUT_SILENT;
    device->silentthread = sysstartthread(silentloop, device);
    if (device->silentthread == nullptr) {
        device->output = -1;
        return DSERR_NODRIVER;
    }
    return DS_OK;
}

int32_t openheadless(dsdevice* device) {
    if (const int32_t failure = systakefault(DSFAULT_STARTOUTPUT)) {
        return failure;
    }
    device->output = DSOUTPUT_HEADLESS;
    return DS_OK;
}

bool pathexists(const char* path) {
    return access(path, F_OK) == 0;
}

// Whether SDL may find something to play on: an ALSA playback device, OSS, or the socket of a
// PulseAudio or PipeWire server. Without any, probing only makes ALSA print its own errors.
bool audiooutputpresent() {
#ifdef __linux__
    if (DIR* dir = opendir("/dev/snd")) {
        bool pcm = false;
        while (const dirent* entry = readdir(dir)) {
            pcm = pcm || std::strncmp(entry->d_name, "pcmC", 4) == 0;
        }
        closedir(dir);
        if (pcm) {
            return true;
        }
    }
    if (pathexists("/dev/dsp") || pathexists("/run/pulse/native")) {
        return true;
    }
    for (const char* name : {"PULSE_SERVER", "PIPEWIRE_REMOTE"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != 0) {
            return true;
        }
    }
    std::array<char, 4096> runtime;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && xdg[0] != 0) {
        std::snprintf(runtime.data(), runtime.size(), "%s", xdg);
    } else {
        std::snprintf(runtime.data(), runtime.size(), "/run/user/%u",
                      static_cast<unsigned>(getuid()));
    }
    for (const char* socket : {"pulse/native", "pipewire-0"}) {
        std::array<char, 4200> path;
        std::snprintf(path.data(), path.size(), "%s/%s", runtime.data(), socket);
        if (pathexists(path.data())) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

// The automatic choice: headless on the headless machine; else SDL audio, tried only where a
// driver is named or something can play; else silent, said once.
int32_t openautomatic(dsdevice* device) {
    if (sysplatformsetup().machine == SYSMACHINE_HEADLESS) {
        return openheadless(device);
    }
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool named = driver != nullptr && driver[0] != 0;
    const char* reason = "no audio device or sound server found";
    if (named || audiooutputpresent()) {
        if (opensdl(device) == DS_OK) {
            return DS_OK;
        }
        reason = sdlfailure;
    }
    const int32_t result = opensilent(device);
    if (result == DS_OK && silentnoticegiven.exchange(1) == 0) {
        std::fprintf(stderr, "sound: no audio output could be opened (%s); playing silently\n",
                     reason);
    }
    return result;
}

// A program may end with a device open (an emergency exit, or buffers never released): stop
// every output thread before the tables are destroyed, as a thread still mixing into them
// would read freed memory.
void closeoutputsatexit() {
    for (dsdevice& device : dsdevices) {
        if (device.inuse.load(std::memory_order_acquire) != 0) {
            dscloseoutput(&device);
        }
    }
}

} // namespace

int32_t dsopenoutput(dsdevice* device) {
    static const int registered = std::atexit(closeoutputsatexit);
    (void)registered;
    int32_t choice = outputchoice.load();
    if (choice == DSOUTPUT_DEFAULT) {
        choice = sysplatformsetup().soundoutput;
    }
    switch (choice) {
    case SYSSOUND_HEADLESS:
        return openheadless(device);
    case SYSSOUND_SILENT:
        return opensilent(device);
    case SYSSOUND_SDL:
        return opensdl(device);
    default:
        return openautomatic(device);
    }
}

void dscloseoutput(dsdevice* device) {
    if (device->output == DSOUTPUT_SDL) {
        // Waits for a running callback; it takes device->lock, so this must not hold it.
        SDL_CloseAudioDevice(device->sdldevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (device->output == DSOUTPUT_SILENT) {
        device->silentstop.store(1, std::memory_order_release);
        sysjointhread(device->silentthread);
        device->silentthread = nullptr;
    }
    std::lock_guard<std::mutex> guard(device->lock);
    device->output = -1;
    device->sdldevice = 0;
}

int32_t dsselectoutput(int32_t output) {
    if (output < DSOUTPUT_DEFAULT || output > DSOUTPUT_HEADLESS) {
        return DSERR_INVALIDPARAM;
    }
    outputchoice.store(output);
    return DS_OK;
}
