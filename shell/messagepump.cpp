// One pass of the main loop's message pump, and the sound thread that keeps mixing when the
// main loop stalls.
#include "base/keyqueue.h"
#include "base/shellstate.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

constexpr int32_t PUMP_MIXBYTES = 256;    // the main loop tops the ring up in small steps
constexpr int32_t THREAD_MIXBYTES = 8192; // the thread steps in when half the ring is free
constexpr uint32_t THREAD_SLEEPMS = 20;

// One mixing step under soundlock. A wait that runs out skips the step for this pass.
void mixlocked(int32_t minbytes) {
    if (syswaitmutex(soundlock, SOUNDLOCK_WAITMS) != SYSWAIT_OBJECT0) {
        return;
    }
    mixsound(minbytes);
    sysreleasemutex(soundlock);
}

} // namespace

void pumpmessages() {
    windowmessage message{};
    while (peekmessage(&message, nullptr, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            exitcode = static_cast<int32_t>(message.wparam);
            quitstate.store(1);
            return;
        }
        translatemessage(&message);
        dispatchmessage(&message);
    }
    keyqueuepublished = keyqueuewrite;
    mixlocked(PUMP_MIXBYTES);
    servicestreams();
}

void soundthread(void*) {
    while (quitstate.load() == 0) {
        mixlocked(THREAD_MIXBYTES);
        syssleep(THREAD_SLEEPMS);
    }
    quitstate.store(2);
}
