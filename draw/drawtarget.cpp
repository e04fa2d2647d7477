/*
 * Keeps the one drawing target in four globals that setdrawtarget replaces together. It stores the
 * caller's pointer without copying pixels, so the buffer must outlive its use.
 */
#include "draw/drawtarget.h"

uint8_t* framebase = nullptr;
int32_t framepitch = 0;
int32_t framewidth = 0;
int32_t frameheight = 0;

void setdrawtarget(void* base, int32_t pitch, int32_t width, int32_t height) {
    if (base == nullptr || width < 1 || height < 1) {
        framebase = nullptr;
        framepitch = 0;
        framewidth = 0;
        frameheight = 0;
        return;
    }
    framebase = static_cast<uint8_t*>(base);
    framepitch = pitch;
    framewidth = width;
    frameheight = height;
}
