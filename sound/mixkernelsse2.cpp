// The SSE2 inner loops: four frames a step, with the portable loop's arithmetic (pmaddwd does
// the 4-tap products and their 32-bit sums, and the 16 x 16-bit gain product).
#include "sound/mixkernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

inline __m128i loadquad(const int16_t* address) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(address));
}

void mixchannelsse2(const int16_t* data, int32_t pos, int32_t step, int32_t gain, int32_t gaininc,
                    int32_t* out, int32_t frames, const int16_t* table) {
    uint32_t p = static_cast<uint32_t>(pos);
    const uint32_t s = static_cast<uint32_t>(step);
    const uint32_t inc = static_cast<uint32_t>(gaininc);
    __m128i gains = _mm_add_epi32(
        _mm_set1_epi32(gain),
        _mm_setr_epi32(0, gaininc, static_cast<int32_t>(2 * inc), static_cast<int32_t>(3 * inc)));
    const __m128i gainstep = _mm_set1_epi32(static_cast<int32_t>(4 * inc));
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    // A group of four writes the other channel's ints of its frames too (adding 0), up to the
    // int after its last frame: so the group stops short of the span's last frame.
    for (; i + 4 < frames; i += 4) {
        const uint32_t p0 = p;
        const uint32_t p1 = p0 + s;
        const uint32_t p2 = p1 + s;
        const uint32_t p3 = p2 + s;
        p = p3 + s;
        const __m128i samples01 =
            _mm_unpacklo_epi64(loadquad(data + (p0 >> 10)), loadquad(data + (p1 >> 10)));
        const __m128i samples23 =
            _mm_unpacklo_epi64(loadquad(data + (p2 >> 10)), loadquad(data + (p3 >> 10)));
        const __m128i taps01 = _mm_unpacklo_epi64(loadquad(table + ((p0 >> 3) & 0x7C)),
                                                  loadquad(table + ((p1 >> 3) & 0x7C)));
        const __m128i taps23 = _mm_unpacklo_epi64(loadquad(table + ((p2 >> 3) & 0x7C)),
                                                  loadquad(table + ((p3 >> 3) & 0x7C)));
        const __m128 pairs01 = _mm_castsi128_ps(_mm_madd_epi16(samples01, taps01));
        const __m128 pairs23 = _mm_castsi128_ps(_mm_madd_epi16(samples23, taps23));
        const __m128i dot = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(pairs01, pairs23, 0x88)),
                                          _mm_castps_si128(_mm_shuffle_ps(pairs01, pairs23, 0xDD)));
        // dot >> 16 and gain >> 16 both fit 16 bits; with the gain's upper half cleared,
        // pmaddwd gives their signed product.
        const __m128i product = _mm_madd_epi16(_mm_srai_epi32(dot, 16),
                                               _mm_and_si128(_mm_srai_epi32(gains, 16), low16));
        const __m128i value = _mm_srai_epi32(product, 15);
        gains = _mm_add_epi32(gains, gainstep);
        __m128i* first = reinterpret_cast<__m128i*>(out + 2 * i);
        __m128i* second = reinterpret_cast<__m128i*>(out + 2 * i + 4);
        _mm_storeu_si128(first,
                         _mm_add_epi32(_mm_loadu_si128(first), _mm_unpacklo_epi32(value, zero)));
        _mm_storeu_si128(second,
                         _mm_add_epi32(_mm_loadu_si128(second), _mm_unpackhi_epi32(value, zero)));
    }
    if (i < frames) {
        mixchannelportable(data, static_cast<int32_t>(p), step, wrapadd(gain, wrapmul(i, gaininc)),
                           gaininc, out + 2 * i, frames - i, table);
    }
}

void clipmixsse2(const int32_t* acc, int16_t* out, int32_t frames) {
    int32_t i = 0;
    // packssdw saturates to 16 bits exactly as the clamp does.
    for (; i + 4 <= frames; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + 2 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + 2 * i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(a, b));
    }
    if (i < frames) {
        clipmixportable(acc + 2 * i, out + 2 * i, frames - i);
    }
}

} // namespace

const channelkernel mixchannelsimd = mixchannelsse2;
const clipkernel clipmixsimd = clipmixsse2;

#else

const channelkernel mixchannelsimd = nullptr;
const clipkernel clipmixsimd = nullptr;

#endif
