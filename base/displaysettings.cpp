/*
 * Gives the display settings their starting values: full screen, 640 x 480, 8 bits per pixel.
 */
#include "base/displaysettings.h"

const char* apptitle = "WinMain App (by Ordwyn)";
int32_t dispsizable = 1;
int32_t dispwidth = 640;
int32_t dispheight = 480;
int32_t dispbits = 8;
int32_t dispfullscreen = 1;
int32_t dispzoom = 1;
