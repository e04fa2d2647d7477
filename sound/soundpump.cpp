// The main loop's and the sound thread's mixing steps.
#include "sound/soundpump.h"

#include "sound/mixer.h"
#include "sound/soundguard.h"
#include "sound/streams.h"

namespace {

// Only under soundlock: a program that could not make the lock does not mix at all.
void mixlocked(int32_t minbytes) {
    if (syswaitmutex(soundlock, SOUNDLOCK_WAITMS) != SYSWAIT_OBJECT0) {
        return;
    }
    mixsound(minbytes);
    sysreleasemutex(soundlock);
}

} // namespace

void pumpsound() {
    mixlocked(PUMP_MIXBYTES);
    servicestreams();
}

void soundthreadstep() {
    mixlocked(THREAD_MIXBYTES);
    syssleep(THREAD_SLEEPMS);
}
