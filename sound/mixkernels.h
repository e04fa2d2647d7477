// The inner loops of the mixer, one set per processor path. Both give the same results bit
// for bit. Internal to the mixer.
#pragma once
#include <cstdint>

// Adds frames frames of one channel into out (2 ints a frame); every position
// pos + i x step (i below frames) lies within the sound, so the loop tests nothing else.
using channelkernel = void (*)(const int16_t* data, int32_t pos, int32_t step, int32_t gain,
                               int32_t gaininc, int32_t* out, int32_t frames, const int16_t* table);
using clipkernel = void (*)(const int32_t* acc, int16_t* out, int32_t frames);

void mixchannelportable(const int16_t* data, int32_t pos, int32_t step, int32_t gain,
                        int32_t gaininc, int32_t* out, int32_t frames, const int16_t* table);
void clipmixportable(const int32_t* acc, int16_t* out, int32_t frames);

// Null where the build has no SIMD path.
extern const channelkernel mixchannelsimd;
extern const clipkernel clipmixsimd;

// 32-bit arithmetic that wraps around, as the mixer's sums and positions do.
inline int32_t wrapadd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapsub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapmul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Division truncating toward zero; INT32_MIN / -1 wraps to INT32_MIN.
inline int32_t wrapdiv(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) / b);
}
// A position, time or step worked out in 64 bits, held at the ends of the 32-bit range: the
// longest sound at the highest step passes its end without wrapping to a position that would
// play it again.
inline int32_t holdposition(int64_t value) {
    return value > INT32_MAX   ? INT32_MAX
           : value < INT32_MIN ? INT32_MIN
                               : static_cast<int32_t>(value);
}
