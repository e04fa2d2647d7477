// Process exit without running exit handlers, so a still-running thread cannot meet
// destroyed globals.
#include "platform/kernel/syskernel.h"

#include <cstdio>
#include <cstdlib>

void sysexitprocess(int32_t status) {
    std::fflush(nullptr);
    std::_Exit(status);
}
