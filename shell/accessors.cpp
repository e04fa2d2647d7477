// The two small services the shell offers the application about activity.
#include "shell/shell.h"
#include "shell/shellstate.h"

void setruninactive(int32_t on) {
    runinactive = on;
}

int32_t isappactive() {
    return appactive;
}
