// The choice of machine and the core's clock.
//
// The core's time is the kernel's tick count, so that message times, input stamps and the
// kernel's counters agree. The headless machine runs on the kernel's manual clock: selecting
// it turns that clock on, selecting SDL turns it off.
#include "platform/core/corestate.h"
#include "platform/core/testing/coretesting.h"
#include "platform/kernel/internal/sysclockstate.h"
#include "platform/kernel/syskernel.h"
#include "platform/kernel/syssetup.h"

int32_t corebackend = BACKEND_SDL;

const machineops& activemachine() {
    return corebackend == BACKEND_HEADLESS ? headlessmachine : sdlmachine;
}

int32_t selectbackend(int32_t backend) {
    if (backend != BACKEND_SDL && backend != BACKEND_HEADLESS)
        return CORE_ERR_BADSTATE;
    for (const platformwindow& w : windowtable)
        if (w.inuse)
            return CORE_ERR_BADSTATE;
    syssetup setup = sysplatformsetup();
    setup.machine = backend == BACKEND_HEADLESS ? SYSMACHINE_HEADLESS : SYSMACHINE_SDL;
    if (syssetplatform(setup) != 0)
        return CORE_ERR_BADSTATE;
    corebackend = backend;
    return 0;
}

int32_t currentbackend() {
    return corebackend;
}

uint32_t coretimems() {
    return systickcount();
}

void setheadlesstime(uint32_t ms) {
    sysmanualclockns.store((uint64_t)ms * 1000000u);
}
