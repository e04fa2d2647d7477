// quorvex-play: plays one WAVE file through the system's own sound path (the device as the
// shell brings it up, soundlock, a sound thread mixing every 20 ms, the main loop's small
// mixing steps, startsound) until it has ended and everything mixed has been played out.
#include "base/shellstate.h"
#include "playargs.h"
#include "shell/shell.h"
#include "sound/sound.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int32_t> stopthread{0};

// The shell's sound thread: every 20 ms a mixing step under soundlock, skipped when the wait
// runs out.
void playthread(void*) {
    while (stopthread.load() == 0) {
        if (syswaitmutex(soundlock, SOUNDLOCK_WAITMS) == SYSWAIT_OBJECT0) {
            mixsound(8192);
            sysreleasemutex(soundlock);
        }
        syssleep(20);
    }
}

// One pass of the main loop's sound work: a small mixing step, then the streams.
void mainloopstep() {
    if (syswaitmutex(soundlock, SOUNDLOCK_WAITMS) == SYSWAIT_OBJECT0) {
        mixsound(256);
        sysreleasemutex(soundlock);
    }
    servicestreams();
}

int32_t voicesplaying() {
    int32_t count = 0;
    if (syswaitmutex(soundlock, SOUNDLOCK_WAITMS) == SYSWAIT_OBJECT0) {
        count = voicecount;
        sysreleasemutex(soundlock);
        return count;
    }
    return 1; // not known: go on waiting
}

int32_t passivewindow(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    return defaultwindowproc(window, message, wparam, lparam);
}

// The headless machine gives the window the device needs without showing one; the sound
// output is the environment's (QUORVEX_SOUND), SDL audio unless it says otherwise.
int32_t choosemachine() {
    syssetup setup = sysplatformsetup();
    if (setup.soundoutput == SYSSOUND_HEADLESS) {
        std::fprintf(stderr,
                     "quorvex-play: QUORVEX_SOUND=headless has no output that plays by itself\n");
        return 0;
    }
    setup.machine = SYSMACHINE_HEADLESS;
    if (setup.soundoutput == SYSSOUND_AUTO) {
        setup.soundoutput = SYSSOUND_SDL;
    }
    if (setup.clock == SYSCLOCK_AUTO) {
        setup.clock = SYSCLOCK_REAL;
    }
    return syssetplatform(setup) == 0 ? 1 : 0;
}

// Reads the file once before playing, so that a refusal gets a message.
int32_t checkfile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "quorvex-play: cannot open %s: %s\n", path, std::strerror(errno));
        return 0;
    }
    soundclip* clip = readwavefile(file);
    std::fclose(file);
    if (clip == nullptr) {
        std::fprintf(stderr,
                     "quorvex-play: %s is not a sound this system plays (a RIFF WAVE file of mono "
                     "PCM, 8 or 16 bits, fewer than 2097152 samples)\n",
                     path);
        return 0;
    }
    std::free(clip);
    return 1;
}

double secondssince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    playargs args;
    std::array<char, 256> error{};
    if (parseplayargs(argc, argv, &args, error) == 0) {
        std::fprintf(stderr, "quorvex-play: %s\n%s\n", error.data(), PLAY_USAGE);
        return 1;
    }
    if (args.help != 0) {
        std::printf("%s\n", PLAY_USAGE);
        return 0;
    }
    if (checkfile(args.file) == 0 || choosemachine() == 0) {
        return 1;
    }
    cpufeatures = detectcpu();
    const windowclass cls{0, passivewindow, nullptr, IDI_APPLICATION, IDC_ARROW, "quorvex-play"};
    registerwindowclass(&cls);
    mainwindow = createwindow(0, "quorvex-play", "quorvex-play", WS_POPUP, 0, 0, 1, 1, nullptr);
    // Ask the output once before the device proper, whose failure would end the process.
    dsdevice* probe = nullptr;
    if (mainwindow == nullptr || dscreate(nullptr, &probe) != DS_OK) {
        std::fprintf(stderr, "quorvex-play: the sound output cannot be opened\n");
        return 1;
    }
    dsreleasedevice(probe);
    if (initdirectsound() != 0) {
        std::fprintf(stderr, "quorvex-play: the mixing buffer cannot be made\n");
        uninitdirectsound();
        return 1;
    }
    soundlock = syscreatemutex();
    systhread thread = sysstartthread(playthread, nullptr);

    // Listener at the origin facing +z with +y up: its right ear points along +x.
    setlistener(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    const uint32_t flags = (args.placed != 0 ? sndpositioned : 0u) |
                           (args.loopseconds > 0 ? sndloop : 0u) |
                           (args.lowpass != 0 ? sndlowpass : 0u);
    const float* pos = args.placed != 0 ? args.at.data() : nullptr;
    startsound(args.file, args.volume, args.freq, pos, flags);

    const auto start = std::chrono::steady_clock::now();
    bool stopping = false;
    while (voicesplaying() != 0) {
        mainloopstep();
        if (!stopping && args.loopseconds > 0 && secondssince(start) >= args.loopseconds) {
            controlsound(pos, SOUND_STOP);
            stopping = true;
        }
        syssleep(5);
    }
    // Everything mixed is queued at most one ring ahead of the play cursor: play a ring and a
    // little more before the device goes.
    uint32_t last = 0;
    dsgetcurrentposition(mixbuffer, &last, nullptr);
    uint32_t played = 0;
    while (played < MIXBUFFER_BYTES + 4096) {
        mainloopstep();
        syssleep(5);
        uint32_t now = last;
        if (dsgetcurrentposition(mixbuffer, &now, nullptr) != DS_OK) {
            break;
        }
        played += (now - last) & MIXBUFFER_MASK;
        last = now;
    }

    stopthread.store(1);
    sysjointhread(thread);
    uninitdirectsound();
    sysclosemutex(soundlock);
    soundlock = nullptr;
    destroywindow(mainwindow);
    mainwindow = nullptr;
    return 0;
}
