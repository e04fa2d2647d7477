// The machine under the window core, as the platform setup chose it, and the core's clock.
//
// The core's time is the kernel's tick count, so that message times, input stamps and the
// kernel's counters agree; the headless machine normally runs on the kernel's manual clock
// (the setup's clock choice).
#include "platform/core/internal/machine.h"
#include "platform/kernel/syskernel.h"
#include "platform/kernel/syssetup.h"

int32_t winmachine() {
    return sysplatformsetup().machine;
}

const winmachineops& winactivemachine() {
    return winmachine() == SYSMACHINE_HEADLESS ? winheadlessmachine : winsdlmachine;
}

uint32_t wintimems() {
    return systickcount();
}
