// Timed waits on soundlock.
#include "sound/soundguard.h"

#include "base/shellstate.h"

int32_t takesoundlock() {
    if (soundlock == nullptr) {
        return 1;
    }
    return syswaitmutex(soundlock, SOUNDLOCK_WAITMS) == SYSWAIT_OBJECT0 ? 1 : 0;
}

void waitsoundlock() {
    while (takesoundlock() == 0) {
    }
}

void releasesoundlock() {
    if (soundlock != nullptr) {
        sysreleasemutex(soundlock);
    }
}
