// Which output a device gets: the platform setup's choice (or a test program's), with the
// automatic choice probing for something that can play. Starting and stopping go through the
// chosen output's table.
#include "platform/kernel/syslog.h"
#include "platform/kernel/syssetup.h"
#include "platform/sound/internal/soundoutputs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

std::atomic<int32_t> dsoutputchoice{SYSSOUND_AUTO};

namespace {

std::atomic<int32_t> silentnoticegiven{0};

// Starts the output for the device unless its start is refused (DSFAULT_STARTOUTPUT); on
// failure *why says what went wrong, when why is given.
int32_t startoutput(dsdevicestate* device, const dsoutputtable& output,
                    const char** why = nullptr) {
    if (const int32_t failure = systakefault(DSFAULT_STARTOUTPUT)) {
        if (why != nullptr) {
            *why = "the output was refused";
        }
        return failure;
    }
    const int32_t result = output.open(device);
    if (result != DS_OK && why != nullptr) {
        *why = output.failure();
    }
    if (result == DS_OK) {
        std::lock_guard<std::mutex> guard(device->lock);
        device->output = &output;
    }
    return result;
}

bool pathexists(const char* path) {
    return access(path, F_OK) == 0;
}

// Whether SDL may find something to play on: an ALSA playback device, OSS, or the socket of a
// PulseAudio or PipeWire server. Without any, probing only makes ALSA print its own errors.
bool audiooutputpresent() {
    if (systakefault(DSFAULT_PROBEOUTPUT) != 0) {
        return false;
    }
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
int32_t startautomatic(dsdevicestate* device) {
    if (sysplatformsetup().machine == SYSMACHINE_HEADLESS) {
        return startoutput(device, dsheadlessoutput);
    }
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool named = driver != nullptr && driver[0] != 0;
    const char* reason = "no audio device or sound server found";
    if (named || audiooutputpresent()) {
        if (startoutput(device, dssdloutput, &reason) == DS_OK) {
            return DS_OK;
        }
    }
    const int32_t result = startoutput(device, dssilentoutput);
    if (result == DS_OK && silentnoticegiven.exchange(1) == 0) {
        syslogline(SYSAREA_SOUND, SYSLEVEL_WARNING,
                   "sound: no audio output could be opened (%s); playing silently", reason);
    }
    return result;
}

// A program may end with a device open (an emergency exit, or buffers never released): stop
// every output thread before the tables are destroyed, as a thread still mixing into them
// would read freed memory.
void closeoutputsatexit() {
    for (dsdevicestate& device : dsdevices) {
        if (device.inuse.load(std::memory_order_acquire) != 0) {
            dscloseoutput(&device);
        }
    }
}

} // namespace

int32_t dsopenoutput(dsdevicestate* device) {
    static const int registered = std::atexit(closeoutputsatexit);
    (void)registered;
    int32_t choice = dsoutputchoice.load();
    if (choice == SYSSOUND_AUTO) {
        choice = sysplatformsetup().soundoutput;
    }
    switch (choice) {
    case SYSSOUND_HEADLESS:
        return startoutput(device, dsheadlessoutput);
    case SYSSOUND_SILENT:
        return startoutput(device, dssilentoutput);
    case SYSSOUND_SDL:
        return startoutput(device, dssdloutput);
    default:
        return startautomatic(device);
    }
}

void dscloseoutput(dsdevicestate* device) {
    const dsoutputtable* output = nullptr;
    {
        std::lock_guard<std::mutex> guard(device->lock);
        output = device->output;
    }
    if (output != nullptr) {
        output->close(device);
    }
    std::lock_guard<std::mutex> guard(device->lock);
    device->output = nullptr;
}

int32_t dsoutputkind(const dsdevicestate* device) {
    return device->output != nullptr ? device->output->kind : -1;
}
