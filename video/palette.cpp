// Palettes: the default layout for 32-bit frames on an 8-bit display, and applying
// palettetable to the display's palette or to the look-up table of 8-bit frames.
#include <cmath>

#include "video/video.h"
#include "video/videointernal.h"

namespace {

// Step i of an n-step ramp: 255 * (i / (n - 1)) ^ 0.8, to the nearest integer.
uint8_t rampstep(int32_t i, int32_t n) {
    const double level = static_cast<double>(i) / static_cast<double>(n - 1);
    return static_cast<uint8_t>(std::lround(255.0 * std::pow(level, 0.8)));
}

void setentry(int32_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t flags) {
    palettetable[index] = ddpaletteentry{red, green, blue, flags};
}

// Red-blue entries from base (16 red levels per blue level), then 32 green entries.
void setramps(int32_t rbbase, int32_t bluelevels, int32_t greenbase) {
    for (int32_t j = 0; j < bluelevels; ++j) {
        for (int32_t k = 0; k < 16; ++k) {
            setentry(rbbase + 16 * j + k, rampstep(k, 16), 0, rampstep(j, bluelevels),
                     PC_NOCOLLAPSE);
        }
    }
    for (int32_t g = 0; g < 32; ++g) {
        setentry(greenbase + g, 0, rampstep(g, 32), 0, PC_NOCOLLAPSE);
    }
}

} // namespace

void makedefaultpalette() {
    if (dispfullscreen != 0) {
        palettelayout = palettelayoutinfo{13, 0, 208};
        setramps(0, 13, 208);
        return;
    }
    palettelayout = palettelayoutinfo{12, 10, 202};
    // The desktop's static colours stay in the first and last ten entries.
    for (int32_t i = 0; i < 10; ++i) {
        setentry(i, static_cast<uint8_t>(i), 0, 0, PC_EXPLICIT);
        setentry(246 + i, static_cast<uint8_t>(246 + i), 0, 0, PC_EXPLICIT);
    }
    setramps(10, 12, 202);
    for (int32_t i = 234; i < 246; ++i) {
        setentry(i, 0, 0, 0, PC_NOCOLLAPSE);
    }
}

void updatepalette(int32_t first, int32_t count) {
    // Entries outside the table are not there to apply.
    if (first < 0) {
        count += first;
        first = 0;
    }
    if (count > 256 - first) {
        count = 256 - first;
    }
    if (count <= 0) {
        return;
    }
    if (dispbits == 8 && (disptype == 15 || disptype == 16 || disptype == 24 || disptype == 32)) {
        for (int32_t i = first; i < first + count; ++i) {
            const uint32_t r = palettetable[i].red;
            const uint32_t g = palettetable[i].green;
            const uint32_t b = palettetable[i].blue;
            if (disptype == 15) {
                palettelut[i] = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            } else if (disptype == 16) {
                palettelut[i] = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
            } else {
                palettelut[i] = r << 16 | g << 8 | b;
            }
        }
        return;
    }
    if (ddpalette == nullptr) {
        return;
    }
    if (ddsetentries(ddpalette, 0, first, count, &palettetable[first]) == DDERR_SURFACELOST) {
        ddrestore(primarysurface);
        ddsetentries(ddpalette, 0, first, count, &palettetable[first]);
    }
}
