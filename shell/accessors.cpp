// The two small services the shell offers the application about activity.
#include "base/process.h"
#include "shell/shell.h"

void setruninactive(int32_t on) {
    runinactive = on;
}

int32_t isappactive() {
    return appactive;
}
