// The portable inner loops: plain integer C++.
#include "sound/mixkernels.h"

// Resamples one channel with a 4-tap filter at a position of 10 fraction bits, adding it to every
// second int of out so that two calls fill both ears, and clamps the finished sums to 16 bits.
void mixchannelportable(const int16_t* data, int32_t pos, int32_t step, int32_t gain,
                        int32_t gaininc, int32_t* out, int32_t frames, const int16_t* table) {
    uint32_t p = static_cast<uint32_t>(pos);
    uint32_t g = static_cast<uint32_t>(gain);
    for (int32_t i = 0; i < frames; ++i) {
        const int16_t* s = data + (p >> 10);
        // Position bits 5 to 9 pick one of 32 rows: 1536 starts at sample 1 with (1536 >> 3) &
        // 0x7C = 64, row 16.
        const int16_t* t = table + ((p >> 3) & 0x7C);
        const int32_t dot = s[0] * t[0] + s[1] * t[1] + s[2] * t[2] + s[3] * t[3];
        const int32_t value = ((dot >> 16) * (static_cast<int32_t>(g) >> 16)) >> 15;
        out[2 * i] = wrapadd(out[2 * i], value);
        p += static_cast<uint32_t>(step);
        g += static_cast<uint32_t>(gaininc);
    }
}

void clipmixportable(const int32_t* acc, int16_t* out, int32_t frames) {
    for (int32_t i = 0; i < 2 * frames; ++i) {
        const int32_t value = acc[i];
        out[i] = static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
    }
}
