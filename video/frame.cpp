/*
 * Defines the shared frame description, null and zero at start-up.
 */
#include "video/frame.h"

uint8_t* framebase = nullptr;
int32_t framepitch = 0;
int32_t framewidth = 0;
int32_t frameheight = 0;
