// The test program stands as the application for the shell's window procedure, which calls
// appquit when the window closes.
#include "shell/apphooks.h"

int32_t appinit(int32_t /*argc*/, char** /*argv*/) {
    return 0;
}
void appframe() {}
void appquit() {}
