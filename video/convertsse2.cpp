// The SSE2 conversion path: the same pixels as the portable one, with non-temporal stores into
// the destination and the source prefetched ahead. Built on x86-64 only. 8-bit sources read
// eight indices at a time; 32-to-24 packs sixteen pixels into three 16-byte stores.
#include "video/video.h"
#include "video/videointernal.h"

#if defined(__x86_64__) && defined(__SSE2__)

#include <cstddef>
#include <cstring>
#include <emmintrin.h>

namespace {

// Bytes of source fetched ahead of the pixels being converted.
constexpr ptrdiff_t PREFETCHAHEAD = 512;

uint32_t load32(const uint8_t* at) {
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

void prefetch(const uint8_t* at) {
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_NTA);
}

// 8 bytes past the cache: movnti needs no alignment.
void stream64(uint8_t* at, uint64_t v) {
    _mm_stream_si64(reinterpret_cast<long long*>(at), static_cast<long long>(v));
}

void stream128(uint8_t* at, __m128i v) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(at), v);
}

__m128i load128(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

int32_t aligned(const uint8_t* at, uintptr_t bytes) {
    return (reinterpret_cast<uintptr_t>(at) & (bytes - 1)) == 0;
}

// Eight 32-bit lanes of 16-bit values to eight 16-bit words (packs is signed: sign-extend
// the low halves first so that it keeps them exactly).
__m128i narrow16(__m128i a, __m128i b) {
    a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    return _mm_packs_epi32(a, b);
}

// The table entries of four indices, one per 32-bit lane.
__m128i lookup4(const uint32_t* lut, const uint8_t* source) {
    const __m128i a = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(lut[source[0]])),
                                         _mm_cvtsi32_si128(static_cast<int32_t>(lut[source[1]])));
    const __m128i b = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(lut[source[2]])),
                                         _mm_cvtsi32_si128(static_cast<int32_t>(lut[source[3]])));
    return _mm_unpacklo_epi64(a, b);
}

// 8-bit indices through palettelut: single pixels up to a 16-byte boundary, then 16 bytes per
// store, then single pixels.
void rowfrompalette(const uint8_t* source, int32_t width, uint8_t* d, int32_t desttype) {
    const uint32_t* lut = palettelut.data();
    int32_t x = 0;
    if (desttype == 24) {
        for (; x + 4 <= width; x += 4) {
            const uint64_t p0 = lut[source[x]] & 0x00FFFFFFu;
            const uint64_t p1 = lut[source[x + 1]] & 0x00FFFFFFu;
            const uint64_t p2 = lut[source[x + 2]] & 0x00FFFFFFu;
            const uint64_t p3 = lut[source[x + 3]] & 0x00FFFFFFu;
            const uint64_t low = p0 | p1 << 24 | p2 << 48;
            const uint32_t high = static_cast<uint32_t>(p2 >> 16 | p3 << 8);
            std::memcpy(d + 3 * x, &low, 8);
            std::memcpy(d + 3 * x + 8, &high, 4);
        }
        for (; x < width; ++x) {
            const uint32_t v = lut[source[x]];
            d[3 * x] = static_cast<uint8_t>(v);
            d[3 * x + 1] = static_cast<uint8_t>(v >> 8);
            d[3 * x + 2] = static_cast<uint8_t>(v >> 16);
        }
        return;
    }
    if (desttype == 32) {
        for (; x < width && !aligned(d + 4 * x, 16); ++x) {
            std::memcpy(d + 4 * x, &lut[source[x]], 4);
        }
        for (; x + 4 <= width; x += 4) {
            stream128(d + 4 * x, lookup4(lut, source + x));
        }
        for (; x < width; ++x) {
            std::memcpy(d + 4 * x, &lut[source[x]], 4);
        }
        return;
    }
    for (; x < width && !aligned(d + 2 * x, 16); ++x) {
        const uint16_t v = static_cast<uint16_t>(lut[source[x]]);
        std::memcpy(d + 2 * x, &v, 2);
    }
    for (; x + 8 <= width; x += 8) {
        stream128(d + 2 * x, narrow16(lookup4(lut, source + x), lookup4(lut, source + x + 4)));
    }
    for (; x < width; ++x) {
        const uint16_t v = static_cast<uint16_t>(lut[source[x]]);
        std::memcpy(d + 2 * x, &v, 2);
    }
}

void rowcopy(const uint8_t* source, int32_t width, uint8_t* d) {
    int32_t x = 0;
    for (; x < width && !aligned(d + 4 * x, 16); ++x) {
        std::memcpy(d + 4 * x, source + 4 * x, 4);
    }
    for (; x + 16 <= width; x += 16) {
        const uint8_t* s = source + 4 * x;
        prefetch(s + PREFETCHAHEAD);
        const __m128i a = load128(s);
        const __m128i b = load128(s + 16);
        const __m128i c = load128(s + 32);
        const __m128i e = load128(s + 48);
        stream128(d + 4 * x, a);
        stream128(d + 4 * x + 16, b);
        stream128(d + 4 * x + 32, c);
        stream128(d + 4 * x + 48, e);
    }
    for (; x + 4 <= width; x += 4) {
        stream128(d + 4 * x, load128(source + 4 * x));
    }
    for (; x < width; ++x) {
        std::memcpy(d + 4 * x, source + 4 * x, 4);
    }
}

// Four 0x00RRGGBB pixels to 15- or 16-bit values in their 32-bit lanes.
__m128i pack16(__m128i p, int32_t desttype) {
    if (desttype == 15) {
        return _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 9), _mm_set1_epi32(0x7C00)),
                         _mm_and_si128(_mm_srli_epi32(p, 6), _mm_set1_epi32(0x03E0))),
            _mm_and_si128(_mm_srli_epi32(p, 3), _mm_set1_epi32(0x001F)));
    }
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0xF800)),
                                     _mm_and_si128(_mm_srli_epi32(p, 5), _mm_set1_epi32(0x07E0))),
                        _mm_and_si128(_mm_srli_epi32(p, 3), _mm_set1_epi32(0x001F)));
}

uint16_t pixel16(uint32_t p, int32_t desttype) {
    if (desttype == 15) {
        return static_cast<uint16_t>((p >> 9 & 0x7C00u) | (p >> 6 & 0x03E0u) | (p >> 3 & 0x1Fu));
    }
    return static_cast<uint16_t>((p >> 8 & 0xF800u) | (p >> 5 & 0x07E0u) | (p >> 3 & 0x1Fu));
}

void rowto16(const uint8_t* source, int32_t width, uint8_t* d, int32_t desttype) {
    int32_t x = 0;
    for (; x < width && !aligned(d + 2 * x, 16); ++x) {
        const uint16_t v = pixel16(load32(source + 4 * x), desttype);
        std::memcpy(d + 2 * x, &v, 2);
    }
    for (; x + 8 <= width; x += 8) {
        const uint8_t* s = source + 4 * x;
        prefetch(s + PREFETCHAHEAD);
        const __m128i a = pack16(load128(s), desttype);
        const __m128i b = pack16(load128(s + 16), desttype);
        stream128(d + 2 * x, narrow16(a, b));
    }
    for (; x < width; ++x) {
        const uint16_t v = pixel16(load32(source + 4 * x), desttype);
        std::memcpy(d + 2 * x, &v, 2);
    }
}

// Four pixels (B, G, R of each) packed into the low 12 bytes.
__m128i pack24(__m128i p) {
    const __m128i low = _mm_set1_epi64x(0x0000000000FFFFFFll);
    const __m128i high = _mm_set1_epi64x(0x0000FFFFFF000000ll);
    // In each 64-bit half: the first pixel's three bytes, then the second's.
    const __m128i halves =
        _mm_or_si128(_mm_and_si128(p, low), _mm_and_si128(_mm_srli_epi64(p, 8), high));
    const __m128i first = _mm_and_si128(halves, _mm_set_epi64x(0, -1));
    return _mm_or_si128(first, _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
}

void group24(const uint8_t* s, uint8_t* d) {
    const uint32_t p0 = load32(s) & 0x00FFFFFFu;
    const uint32_t p1 = load32(s + 4) & 0x00FFFFFFu;
    const uint32_t p2 = load32(s + 8) & 0x00FFFFFFu;
    const uint32_t p3 = load32(s + 12) & 0x00FFFFFFu;
    const uint32_t w0 = p0 | p1 << 24;
    const uint32_t w1 = p1 >> 8 | p2 << 16;
    const uint32_t w2 = p2 >> 16 | p3 << 8;
    std::memcpy(d, &w0, 4);
    std::memcpy(d + 4, &w1, 4);
    std::memcpy(d + 8, &w2, 4);
}

// Groups of four pixels: single groups up to a 16-byte boundary, then sixteen pixels as three
// 16-byte stores, then single groups.
void rowto24(const uint8_t* source, int32_t width, uint8_t* d) {
    const int32_t groups = width & ~3;
    int32_t x = 0;
    for (; x < groups && !aligned(d + 3 * x, 16); x += 4) {
        group24(source + 4 * x, d + 3 * x);
    }
    for (; x + 16 <= groups; x += 16) {
        const uint8_t* s = source + 4 * x;
        prefetch(s + PREFETCHAHEAD);
        const __m128i r0 = pack24(load128(s));
        const __m128i r1 = pack24(load128(s + 16));
        const __m128i r2 = pack24(load128(s + 32));
        const __m128i r3 = pack24(load128(s + 48));
        uint8_t* to = d + 3 * x;
        stream128(to, _mm_or_si128(r0, _mm_slli_si128(r1, 12)));
        stream128(to + 16, _mm_or_si128(_mm_srli_si128(r1, 4), _mm_slli_si128(r2, 8)));
        stream128(to + 32, _mm_or_si128(_mm_srli_si128(r2, 8), _mm_slli_si128(r3, 4)));
    }
    for (; x < groups; x += 4) {
        group24(source + 4 * x, d + 3 * x);
    }
}

struct ditherconstants {
    __m128i byte;       // 0xFF per lane
    __m128i bluelevels; // nb per lane
    __m128i rbbase;
    __m128i greenbase;
};

// Four pixels to their red-blue (rb) and green (g) indices.
void ditherindices(__m128i p, __m128i offsets, const ditherconstants& k, __m128i* rb, __m128i* g) {
    // Saturating byte subtraction: max(channel - offset, 0) in each byte.
    const __m128i q = _mm_subs_epu8(p, offsets);
    const __m128i red = _mm_and_si128(_mm_srli_epi32(q, 16), k.byte);
    const __m128i green = _mm_and_si128(_mm_srli_epi32(q, 8), k.byte);
    const __m128i blue = _mm_and_si128(q, k.byte);
    // blue * nb fits 16 bits; the high halves of the lanes stay 0.
    const __m128i bluelevel = _mm_srli_epi32(_mm_mullo_epi16(blue, k.bluelevels), 8);
    *rb = _mm_add_epi32(_mm_add_epi32(k.rbbase, _mm_srli_epi32(red, 4)),
                        _mm_slli_epi32(bluelevel, 4));
    *g = _mm_add_epi32(k.greenbase, _mm_srli_epi32(green, 3));
}

void rowdithered(const uint8_t* source, int32_t width, uint8_t* d, uint32_t offsets, int32_t forma,
                 const ditherconstants& k) {
    const __m128i offset = _mm_set1_epi32(static_cast<int32_t>(offsets & 0x00FFFFFFu));
    // Lanes holding the red-blue index: even columns in form A, odd ones in form B.
    const __m128i evenlanes = _mm_set_epi32(0, -1, 0, -1);
    const __m128i rblanes = forma != 0 ? evenlanes : _mm_xor_si128(evenlanes, _mm_set1_epi32(-1));
    for (int32_t x = 0; x + 8 <= width; x += 8) {
        const uint8_t* s = source + 4 * x;
        prefetch(s + PREFETCHAHEAD);
        __m128i rb0, g0, rb1, g1;
        ditherindices(load128(s), offset, k, &rb0, &g0);
        ditherindices(load128(s + 16), offset, k, &rb1, &g1);
        const __m128i i0 = _mm_or_si128(_mm_and_si128(rblanes, rb0), _mm_andnot_si128(rblanes, g0));
        const __m128i i1 = _mm_or_si128(_mm_and_si128(rblanes, rb1), _mm_andnot_si128(rblanes, g1));
        const __m128i words = _mm_packs_epi32(i0, i1);
        const __m128i bytes = _mm_packus_epi16(words, words);
        stream64(d + x, static_cast<uint64_t>(_mm_cvtsi128_si64(bytes)));
    }
}

void convertdithered(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                     uint8_t* destination, int32_t destpitch) {
    const ditherconstants k{_mm_set1_epi32(0xFF), _mm_set1_epi32(palettelayout.bluelevels),
                            _mm_set1_epi32(palettelayout.rbbase),
                            _mm_set1_epi32(palettelayout.greenbase)};
    int32_t forma = (ditherphase + rows) & 1;
    uint32_t s = ditherstate;
    for (int32_t y = 0; y < rows; ++y) {
        s = videostepdither(s);
        rowdithered(source + static_cast<ptrdiff_t>(y) * sourcepitch, width,
                    destination + static_cast<ptrdiff_t>(y) * destpitch, s, forma, k);
        forma ^= 1;
    }
    ditherstate = videostepdither(s);
}

} // namespace

int32_t videohavesse2() {
    return 1;
}

void videoconvertsse2(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                      uint8_t* destination, int32_t desttype, int32_t destpitch,
                      int32_t sourcebits) {
    if (sourcebits == 32 && desttype == 8) {
        convertdithered(source, sourcepitch, width, rows, destination, destpitch);
    } else {
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* from = source + static_cast<ptrdiff_t>(y) * sourcepitch;
            uint8_t* to = destination + static_cast<ptrdiff_t>(y) * destpitch;
            if (sourcebits == 8) {
                rowfrompalette(from, width, to, desttype);
            } else if (desttype == 15 || desttype == 16) {
                rowto16(from, width, to, desttype);
            } else if (desttype == 24) {
                rowto24(from, width, to);
            } else {
                rowcopy(from, width, to);
            }
        }
    }
    // Non-temporal stores are weakly ordered: make them visible before the surface unlocks.
    _mm_sfence();
}

#else

int32_t videohavesse2() {
    return 0;
}

void videoconvertsse2(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                      uint8_t* destination, int32_t desttype, int32_t destpitch,
                      int32_t sourcebits) {
    videoconvertportable(source, sourcepitch, width, rows, destination, desttype, destpitch,
                         sourcebits);
}

#endif
