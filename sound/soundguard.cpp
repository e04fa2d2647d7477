// soundlock and the timed waits on it.
#include "sound/soundguard.h"

// Wraps one mutex whose null value means that there is no lock: taking then succeeds and releasing
// does nothing, so callers need no test of their own.
sysmutex soundlock = nullptr;

int32_t opensoundlock() {
    soundlock = syscreatemutex();
    return soundlock != nullptr ? 1 : 0;
}

void closesoundlock() {
    if (soundlock == nullptr) {
        return;
    }
    // Only a timeout repeats the wait; any other result goes on to close.
    while (syswaitmutex(soundlock, SOUNDLOCK_WAITMS) == SYSWAIT_TIMEOUT) {
    }
    sysclosemutex(soundlock);
    soundlock = nullptr;
}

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
