// The player's session: the start, the wait for the voice's end and the play-out.
#include "playsession.h"

#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/soundguard.h"

#include <chrono>

namespace {

// Voices still to be mixed; when the lock is busy that is not known, so 1.
int32_t voicesplaying() {
    if (takesoundlock() == 0) {
        return 1;
    }
    const int32_t count = voicecount;
    releasesoundlock();
    return count;
}

bool goon(bool (*idle)()) {
    return sysquitsignal() == 0 && idle();
}

double secondssince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits until the voices have ended, fading a looping one after its time.
bool playvoices(const playargs& args, const float* pos, bool (*idle)()) {
    const auto start = std::chrono::steady_clock::now();
    bool stopping = false;
    while (voicesplaying() != 0) {
        pumpsound();
        if (!stopping && args.loopseconds > 0 && secondssince(start) >= args.loopseconds) {
            controlsound(pos, SOUND_STOP);
            stopping = true;
        }
        if (!goon(idle)) {
            return false;
        }
    }
    return true;
}

// Everything mixed is queued at most one ring ahead of the play cursor: play a ring and a
// little more before the device goes.
bool playout(bool (*idle)()) {
    uint32_t last = 0;
    dsgetcurrentposition(mixbuffer, &last, nullptr);
    uint32_t played = 0;
    while (played < MIXBUFFER_BYTES + 4096) {
        pumpsound();
        if (!goon(idle)) {
            return false;
        }
        uint32_t now = last;
        if (dsgetcurrentposition(mixbuffer, &now, nullptr) != DS_OK) {
            break;
        }
        played += (now - last) & MIXBUFFER_MASK;
        last = now;
    }
    return true;
}

} // namespace

int32_t playsession(const playargs& args, bool (*idle)()) {
    const uint32_t flags = (args.placed != 0 ? sndpositioned : 0u) |
                           (args.loopseconds > 0 ? sndloop : 0u) |
                           (args.lowpass != 0 ? sndlowpass : 0u);
    const float* pos = args.placed != 0 ? args.at.data() : nullptr;
    // The listener and the start each take soundlock for a limited time and do nothing when it
    // runs out: the player would then wait for no voice and end in silence. Held here (the
    // holds nest), neither can be lost.
    waitsoundlock();
    // Listener at the origin facing +z with +y up: its right ear points along +x.
    setlistener(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    const int32_t started = trystartsound(args.file.c_str(), args.volume, args.freq, pos, flags);
    releasesoundlock();
    if (started != SOUNDSTART_MIXED) {
        return PLAYSESSION_NOTSTARTED;
    }
    if (!playvoices(args, pos, idle) || !playout(idle)) {
        return PLAYSESSION_STOPPED;
    }
    return PLAYSESSION_PLAYED;
}
