/*
 * Paints hour, three-hour and six-hour ticks in turn, the longer over the shorter.
 */
#include "draw/fillrect.h"
#include "views/palette.h"
#include "views/views.h"

void drawruler() {
    for (int32_t x = 42; x <= 318; x += 12) {
        fillrect(x, 172, x, 180, palette[64]);
    }
    for (int32_t x = 66; x <= 318; x += 36) {
        fillrect(x, 164, x, 180, palette[128]);
    }
    // At 12 pixels an hour from x = 30, 102 is hour 6.
    for (int32_t x = 30; x <= 318; x += 72) {
        fillrect(x, 149, x, 180, palette[180]);
    }
}
