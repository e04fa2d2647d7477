// quorvex-play: plays one WAVE file through the system's own sound path (the device as the
// shell brings it up, soundlock, a sound thread and main-loop mixing steps as the shell's,
// startsound) until it has ended and everything mixed has been played out. SIGINT and SIGTERM
// end it at once, with the output closed properly and the status 128 + the signal.
#include "base/cpufeatures.h"
#include "playargs.h"
#include "playsession.h"
#include "refusal.h"
#include "sound/sound.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int32_t> stopthread{0};

void playthread(void*) {
    while (stopthread.load() == 0) {
        soundthreadstep();
    }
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

// Reads the file once before playing, so that a refusal says what is wrong. The clip (freed
// by the caller) is kept for the checks that need the device's rate.
soundclip* checkfile(const char* path, wavereport* report) {
    *report = wavereport{};
    std::FILE* file = openwavefile(path, &report->reason);
    soundclip* clip = nullptr;
    if (file != nullptr) {
        clip = readwavefile(file, report);
        std::fclose(file);
    }
    if (clip == nullptr) {
        std::array<char, 256> text{};
        describerefusal(*report, text);
        std::fprintf(stderr, "quorvex-play: %s: %s\n", path, text.data());
    }
    return clip;
}

// The status for a quit signal: 128 + its number, as a shell reports a process it ended.
int32_t signalstatus() {
    return 128 + sysquitsignal();
}

// Between the session's checks.
bool sleepawhile() {
    syssleep(5);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    playargs args;
    std::array<char, 256> error{};
    const int32_t parsed = parseplayargs(argc, argv, &args, error);
    if (parsed == PLAYARGS_BAD) {
        std::fprintf(stderr, "quorvex-play: %s\n%s\n", error.data(), PLAY_USAGE);
        return 2;
    }
    if (parsed == PLAYARGS_HELP) {
        return 0;
    }
    // Before the output opens: the output's library then leaves the two signals to us.
    syswatchquitsignals();
    wavereport report{};
    soundclip* checked = checkfile(args.file.c_str(), &report);
    if (checked == nullptr || choosemachine() == 0) {
        std::free(checked);
        return 1;
    }
    if (args.loopseconds > 0 && checked->loopstart == SOUNDCLIP_NOLOOP) {
        if (report.loopfield != 0) {
            std::fprintf(stderr,
                         "quorvex-play: note: %s: loop start %d is not within its %d samples; "
                         "it plays once\n",
                         args.file.c_str(), report.loopstart, checked->length);
        } else {
            std::fprintf(stderr,
                         "quorvex-play: note: %s has no loop start (a 20-byte format chunk "
                         "carries one); it plays once\n",
                         args.file.c_str());
        }
    }
    initcpufeatures();
    const windowclass cls{0, passivewindow, nullptr, IDI_APPLICATION, IDC_ARROW, "quorvex-play"};
    registerwindowclass(&cls);
    windowhandle window =
        createwindow(0, "quorvex-play", "quorvex-play", WS_POPUP, 0, 0, 1, 1, nullptr);
    // Ask the output once before the device proper, so that an output that cannot be opened is
    // told in the player's own words.
    dsdevice* probe = nullptr;
    if (window == nullptr || dscreate(nullptr, &probe) != DS_OK) {
        std::fprintf(stderr, "quorvex-play: the sound output cannot be opened\n");
        std::free(checked);
        return 1;
    }
    dsreleasedevice(probe);
    if (initdirectsound(window) == 0) {
        std::fprintf(stderr, "quorvex-play: the sound output cannot be opened\n");
        std::free(checked);
        return 1;
    }
    if (mixbuffer == nullptr) {
        std::fprintf(stderr, "quorvex-play: the mixing buffer cannot be made\n");
        uninitdirectsound();
        std::free(checked);
        return 1;
    }
    // The step needs the device's rate.
    const bool still = soundstep(checked, args.freq) == 0;
    std::free(checked);
    int32_t status = 0;
    if (still) {
        describestill(report, args.freq, error);
        std::fprintf(stderr, "quorvex-play: %s: %s\n", args.file.c_str(), error.data());
        status = 1;
    }
    opensoundlock();
    systhread thread = sysstartthread(playthread, nullptr);

    if (status == 0) {
        if (playsession(args, sleepawhile) == PLAYSESSION_NOTSTARTED) {
            std::fprintf(stderr, "quorvex-play: %s: the sound could not be started\n",
                         args.file.c_str());
            status = 1;
        }
        if (sysquitsignal() != 0) {
            status = signalstatus();
        }
    }

    stopthread.store(1);
    sysjointhread(thread);
    uninitdirectsound();
    closesoundlock();
    destroywindow(window);
    return status;
}
