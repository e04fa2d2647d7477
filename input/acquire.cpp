#include "input/acquire.h"

int32_t keyboardacquire = 1;
int32_t mouseacquire = 1;

void setacquire(int32_t mouse, int32_t keyboard) {
    mouseacquire = mouse;
    keyboardacquire = keyboard;
}
