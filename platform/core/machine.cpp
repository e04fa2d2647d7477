// The choice of machine and the core's clock.
#include "platform/core/coreheadless.h"
#include "platform/core/corestate.h"

#include <ctime>

int32_t corebackend = BACKEND_SDL;
uint32_t headlesstimems = 0;

const machineops& activemachine() {
    return corebackend == BACKEND_HEADLESS ? headlessmachine : sdlmachine;
}

int32_t selectbackend(int32_t backend) {
    if (backend != BACKEND_SDL && backend != BACKEND_HEADLESS)
        return CORE_ERR_BADSTATE;
    for (const platformwindow& w : windowtable)
        if (w.inuse)
            return CORE_ERR_BADSTATE;
    corebackend = backend;
    return 0;
}

int32_t currentbackend() {
    return corebackend;
}

uint32_t coretimems() {
    if (corebackend == BACKEND_HEADLESS)
        return headlesstimems;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)((uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u);
}

void setheadlesstime(uint32_t ms) {
    headlesstimems = ms;
}
