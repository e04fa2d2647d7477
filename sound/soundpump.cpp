// The main loop's and the sound thread's mixing steps.
#include "sound/soundpump.h"

#include "platform/platform.h"
#include "sound/mixer.h"
#include "sound/soundguard.h"
#include "sound/streams.h"

namespace {

void mixlocked(int32_t minbytes) {
    if (takesoundlock() == 0) {
        return;
    }
    mixsound(minbytes);
    releasesoundlock();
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
