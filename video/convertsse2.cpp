// The SSE2 conversion path: the same pixels as the portable one, 16 destination bytes per store.
// Built on x86-64 only. Every row routine comes in two store kinds: ordinary stores, which leave
// the frame in the cache for the present to read back, and non-temporal stores with the source
// prefetched ahead, for blocks above convertstreambytes (the display set-up's measurement).
#include "video/bytestore.h"
#include "video/video.h"
#include "video/videointernal.h"

#if defined(__x86_64__) && defined(__SSE2__)

#include <array>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>

namespace {

// Bytes of source fetched ahead of the pixels being converted (non-temporal kind only).
constexpr ptrdiff_t PREFETCHAHEAD = 512;

template <int32_t STREAM> void prefetch(const uint8_t* at) {
    if constexpr (STREAM != 0) {
        _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_NTA);
    }
}

// 16 bytes; the non-temporal kind needs a 16-byte aligned address.
template <int32_t STREAM> void store128(uint8_t* at, __m128i v) {
    if constexpr (STREAM != 0) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(at), v);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    }
}

__m128i load128(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// 1 when at is aligned for a 16-byte store of this kind (always, for ordinary stores).
template <int32_t STREAM> int32_t ready(const uint8_t* at) {
    return STREAM == 0 || (reinterpret_cast<uintptr_t>(at) & 15u) == 0;
}

// The pixels of every pair of indices (first index in the low byte) side by side, in the
// destination's format, so that one look-up serves two pixels: 16-bit pairs are one word each,
// 32-bit pairs two. Building it costs about as much as converting a frame, so a palette is only
// given one when it is met a second time in a row: under palette animation every frame goes
// through palettelut directly.
std::array<uint32_t, 2 * 65536> pairtable;
std::array<uint32_t, 256> pairsfrom;
int32_t pairsdesttype = 0; // 0: not built for pairsfrom

// 1 when pairtable holds palettelut's pairs for desttype (16 or 32), else 0.
int32_t preparepairs(int32_t desttype) {
    if (pairsfrom != palettelut) {
        pairsfrom = palettelut;
        pairsdesttype = 0;
        return 0;
    }
    if (pairsdesttype == desttype) {
        return 1;
    }
    for (int32_t second = 0; second < 256; ++second) {
        for (int32_t first = 0; first < 256; ++first) {
            const int32_t pair = 256 * second + first;
            if (desttype == 32) {
                pairtable[2 * pair] = pairsfrom[first];
                pairtable[2 * pair + 1] = pairsfrom[second];
            } else {
                pairtable[pair] =
                    (pairsfrom[second] & 0xFFFFu) << 16 | (pairsfrom[first] & 0xFFFFu);
            }
        }
    }
    pairsdesttype = desttype;
    return 1;
}

// The table entries of four indices (one word), one per 32-bit lane.
[[gnu::always_inline]] inline __m128i lookup4(const uint32_t* lut, uint32_t i) {
    const __m128i a =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(lut[i & 0xFF])),
                           _mm_cvtsi32_si128(static_cast<int32_t>(lut[i >> 8 & 0xFF])));
    const __m128i b =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(lut[i >> 16 & 0xFF])),
                           _mm_cvtsi32_si128(static_cast<int32_t>(lut[i >> 24])));
    return _mm_unpacklo_epi64(a, b);
}

// Eight lanes of 16-bit values to eight 16-bit words (packs is signed: sign-extend the low
// halves first so that it keeps them exactly).
[[gnu::always_inline]] inline __m128i low16(__m128i a, __m128i b) {
    a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    return _mm_packs_epi32(a, b);
}

// Eight indices to their eight 16-bit pixels.
[[gnu::always_inline]] inline __m128i pairs16(uint64_t i) {
    const uint32_t* t = pairtable.data();
    const __m128i a =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(t[i & 0xFFFF])),
                           _mm_cvtsi32_si128(static_cast<int32_t>(t[i >> 16 & 0xFFFF])));
    const __m128i b =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(t[i >> 32 & 0xFFFF])),
                           _mm_cvtsi32_si128(static_cast<int32_t>(t[i >> 48])));
    return _mm_unpacklo_epi64(a, b);
}

// Four indices (two pairs) to their four 32-bit pixels.
[[gnu::always_inline]] inline __m128i pairs32(uint32_t i) {
    const uint32_t* t = pairtable.data();
    return _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + 2 * (i & 0xFFFF))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + 2 * (i >> 16))));
}

// 8-bit indices through palettelut; to 15, 16 and 32 bits through pairtable when paired is 1.
template <int32_t STREAM>
void rowfrompalette(const uint8_t* source, int32_t width, uint8_t* d, int32_t desttype,
                    int32_t paired) {
    const uint32_t* lut = palettelut.data();
    int32_t x = 0;
    if (desttype == 24) {
        // Four pixels make 12 bytes; the non-temporal kind gains nothing here.
        for (; x + 4 <= width; x += 4) {
            const uint32_t i = load32(source + x);
            const uint64_t p0 = lut[i & 0xFF] & 0x00FFFFFFu;
            const uint64_t p1 = lut[i >> 8 & 0xFF] & 0x00FFFFFFu;
            const uint64_t p2 = lut[i >> 16 & 0xFF] & 0x00FFFFFFu;
            const uint64_t p3 = lut[i >> 24] & 0x00FFFFFFu;
            store64(d + 3 * x, p0 | p1 << 24 | p2 << 48);
            store32(d + 3 * x + 8, static_cast<uint32_t>(p2 >> 16 | p3 << 8));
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
        for (; x < width && !ready<STREAM>(d + 4 * x); ++x) {
            store32(d + 4 * x, lut[source[x]]);
        }
        for (; paired != 0 && x + 8 <= width; x += 8) {
            uint64_t i = 0;
            std::memcpy(&i, source + x, 8);
            store128<STREAM>(d + 4 * x, pairs32(static_cast<uint32_t>(i)));
            store128<STREAM>(d + 4 * x + 16, pairs32(static_cast<uint32_t>(i >> 32)));
        }
        for (; x + 4 <= width; x += 4) {
            store128<STREAM>(d + 4 * x, lookup4(lut, load32(source + x)));
        }
        for (; x < width; ++x) {
            store32(d + 4 * x, lut[source[x]]);
        }
        return;
    }
    for (; x < width && !ready<STREAM>(d + 2 * x); ++x) {
        store16(d + 2 * x, lut[source[x]]);
    }
    for (; paired != 0 && x + 8 <= width; x += 8) {
        uint64_t i = 0;
        std::memcpy(&i, source + x, 8);
        store128<STREAM>(d + 2 * x, pairs16(i));
    }
    for (; x + 8 <= width; x += 8) {
        store128<STREAM>(d + 2 * x, low16(lookup4(lut, load32(source + x)),
                                          lookup4(lut, load32(source + x + 4))));
    }
    for (; x < width; ++x) {
        store16(d + 2 * x, lut[source[x]]);
    }
}

// The non-temporal copy of one row; ordinary copies go through memcpy.
void rowstream(const uint8_t* source, int32_t width, uint8_t* d) {
    int32_t x = 0;
    for (; x < width && !ready<1>(d + 4 * x); ++x) {
        std::memcpy(d + 4 * x, source + 4 * x, 4);
    }
    for (; x + 16 <= width; x += 16) {
        const uint8_t* s = source + 4 * x;
        prefetch<1>(s + PREFETCHAHEAD);
        const __m128i a = load128(s);
        const __m128i b = load128(s + 16);
        const __m128i c = load128(s + 32);
        const __m128i e = load128(s + 48);
        store128<1>(d + 4 * x, a);
        store128<1>(d + 4 * x + 16, b);
        store128<1>(d + 4 * x + 32, c);
        store128<1>(d + 4 * x + 48, e);
    }
    for (; x + 4 <= width; x += 4) {
        store128<1>(d + 4 * x, load128(source + 4 * x));
    }
    for (; x < width; ++x) {
        std::memcpy(d + 4 * x, source + 4 * x, 4);
    }
}

// Four 0x00RRGGBB pixels to 15- or 16-bit values in their 32-bit lanes, less 0x8000 so that
// the signed pack keeps them exactly (narrow16 adds it back).
[[gnu::always_inline]] inline __m128i pack16(__m128i p, int32_t desttype) {
    __m128i v;
    if (desttype == 15) {
        v = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 9), _mm_set1_epi32(0x7C00)),
                                      _mm_and_si128(_mm_srli_epi32(p, 6), _mm_set1_epi32(0x03E0))),
                         _mm_and_si128(_mm_srli_epi32(p, 3), _mm_set1_epi32(0x001F)));
    } else {
        v = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0xF800)),
                                      _mm_and_si128(_mm_srli_epi32(p, 5), _mm_set1_epi32(0x07E0))),
                         _mm_and_si128(_mm_srli_epi32(p, 3), _mm_set1_epi32(0x001F)));
    }
    return _mm_sub_epi32(v, _mm_set1_epi32(0x8000));
}

// Eight lanes from pack16 to eight 16-bit words.
__m128i narrow16(__m128i a, __m128i b) {
    return _mm_xor_si128(_mm_packs_epi32(a, b), _mm_set1_epi16(static_cast<int16_t>(0x8000)));
}

uint16_t pixel16(uint32_t p, int32_t desttype) {
    if (desttype == 15) {
        return static_cast<uint16_t>((p >> 9 & 0x7C00u) | (p >> 6 & 0x03E0u) | (p >> 3 & 0x1Fu));
    }
    return static_cast<uint16_t>((p >> 8 & 0xF800u) | (p >> 5 & 0x07E0u) | (p >> 3 & 0x1Fu));
}

template <int32_t STREAM>
void rowto16(const uint8_t* source, int32_t width, uint8_t* d, int32_t desttype) {
    int32_t x = 0;
    for (; x < width && !ready<STREAM>(d + 2 * x); ++x) {
        store16(d + 2 * x, pixel16(load32(source + 4 * x), desttype));
    }
    for (; x + 16 <= width; x += 16) {
        const uint8_t* s = source + 4 * x;
        prefetch<STREAM>(s + PREFETCHAHEAD);
        const __m128i a = pack16(load128(s), desttype);
        const __m128i b = pack16(load128(s + 16), desttype);
        const __m128i c = pack16(load128(s + 32), desttype);
        const __m128i e = pack16(load128(s + 48), desttype);
        store128<STREAM>(d + 2 * x, narrow16(a, b));
        store128<STREAM>(d + 2 * x + 16, narrow16(c, e));
    }
    for (; x + 8 <= width; x += 8) {
        const uint8_t* s = source + 4 * x;
        store128<STREAM>(d + 2 * x,
                         narrow16(pack16(load128(s), desttype), pack16(load128(s + 16), desttype)));
    }
    for (; x < width; ++x) {
        store16(d + 2 * x, pixel16(load32(source + 4 * x), desttype));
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
    store32(d, p0 | p1 << 24);
    store32(d + 4, p1 >> 8 | p2 << 16);
    store32(d + 8, p2 >> 16 | p3 << 8);
}

// Groups of four pixels: single groups up to a store boundary, then sixteen pixels as three
// 16-byte stores, then single groups.
template <int32_t STREAM> void rowto24(const uint8_t* source, int32_t width, uint8_t* d) {
    const int32_t groups = width & ~3;
    int32_t x = 0;
    for (; x < groups && !ready<STREAM>(d + 3 * x); x += 4) {
        group24(source + 4 * x, d + 3 * x);
    }
    for (; x + 16 <= groups; x += 16) {
        const uint8_t* s = source + 4 * x;
        prefetch<STREAM>(s + PREFETCHAHEAD);
        const __m128i r0 = pack24(load128(s));
        const __m128i r1 = pack24(load128(s + 16));
        const __m128i r2 = pack24(load128(s + 32));
        const __m128i r3 = pack24(load128(s + 48));
        uint8_t* to = d + 3 * x;
        store128<STREAM>(to, _mm_or_si128(r0, _mm_slli_si128(r1, 12)));
        store128<STREAM>(to + 16, _mm_or_si128(_mm_srli_si128(r1, 4), _mm_slli_si128(r2, 8)));
        store128<STREAM>(to + 32, _mm_or_si128(_mm_srli_si128(r2, 8), _mm_slli_si128(r3, 4)));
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

// Four pixels to their indices of this row's checkerboard, one per 32-bit lane.
[[gnu::always_inline]] inline __m128i dither4(const uint8_t* s, __m128i offset, __m128i rblanes,
                                              const ditherconstants& k) {
    __m128i rb, g;
    ditherindices(load128(s), offset, k, &rb, &g);
    return _mm_or_si128(_mm_and_si128(rblanes, rb), _mm_andnot_si128(rblanes, g));
}

template <int32_t STREAM>
void rowdithered(const uint8_t* source, int32_t width, uint8_t* d, uint32_t offsets, int32_t forma,
                 const ditherconstants& k) {
    const __m128i offset = _mm_set1_epi32(static_cast<int32_t>(offsets & 0x00FFFFFFu));
    // Lanes holding the red-blue index: even columns in form A, odd ones in form B.
    const __m128i evenlanes = _mm_set_epi32(0, -1, 0, -1);
    const __m128i rblanes = forma != 0 ? evenlanes : _mm_xor_si128(evenlanes, _mm_set1_epi32(-1));
    int32_t x = 0;
    for (; x + 16 <= width && ready<STREAM>(d + x); x += 16) {
        const uint8_t* s = source + 4 * x;
        prefetch<STREAM>(s + PREFETCHAHEAD);
        const __m128i w0 =
            _mm_packs_epi32(dither4(s, offset, rblanes, k), dither4(s + 16, offset, rblanes, k));
        const __m128i w1 = _mm_packs_epi32(dither4(s + 32, offset, rblanes, k),
                                           dither4(s + 48, offset, rblanes, k));
        store128<STREAM>(d + x, _mm_packus_epi16(w0, w1));
    }
    for (; x + 8 <= width; x += 8) {
        const uint8_t* s = source + 4 * x;
        const __m128i w =
            _mm_packs_epi32(dither4(s, offset, rblanes, k), dither4(s + 16, offset, rblanes, k));
        const __m128i bytes = _mm_packus_epi16(w, w);
        if constexpr (STREAM != 0) {
            _mm_stream_si64(reinterpret_cast<long long*>(d + x), _mm_cvtsi128_si64(bytes));
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), bytes);
        }
    }
}

template <int32_t STREAM>
void convertdithered(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                     uint8_t* destination, int32_t destpitch) {
    const ditherconstants k{_mm_set1_epi32(0xFF), _mm_set1_epi32(palettelayout.bluelevels),
                            _mm_set1_epi32(palettelayout.rbbase),
                            _mm_set1_epi32(palettelayout.greenbase)};
    int32_t forma = (ditherphase + rows) & 1;
    uint32_t s = ditherstate;
    for (int32_t y = 0; y < rows; ++y) {
        s = videostepdither(s);
        rowdithered<STREAM>(source + static_cast<ptrdiff_t>(y) * sourcepitch, width,
                            destination + static_cast<ptrdiff_t>(y) * destpitch, s, forma, k);
        forma ^= 1;
    }
    ditherstate = videostepdither(s);
}

template <int32_t STREAM>
void convertrows(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                 uint8_t* destination, int32_t desttype, int32_t destpitch, int32_t sourcebits) {
    if (sourcebits == 32 && desttype == 8) {
        convertdithered<STREAM>(source, sourcepitch, width, rows, destination, destpitch);
        return;
    }
    const int32_t paired =
        sourcebits == 8 && desttype != 24 ? preparepairs(desttype == 32 ? 32 : 16) : 0;
    const size_t rowbytes = 4 * static_cast<size_t>(width);
    if (STREAM == 0 && sourcebits == 32 && desttype == 32 &&
        sourcepitch == static_cast<int32_t>(rowbytes) && destpitch == sourcepitch) {
        // A whole frame without gaps: one copy.
        std::memcpy(destination, source, rowbytes * static_cast<size_t>(rows));
        return;
    }
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* from = source + static_cast<ptrdiff_t>(y) * sourcepitch;
        uint8_t* to = destination + static_cast<ptrdiff_t>(y) * destpitch;
        if (sourcebits == 8) {
            rowfrompalette<STREAM>(from, width, to, desttype, paired);
        } else if (desttype == 15 || desttype == 16) {
            rowto16<STREAM>(from, width, to, desttype);
        } else if (desttype == 24) {
            rowto24<STREAM>(from, width, to);
        } else if (STREAM != 0) {
            rowstream(from, width, to);
        } else {
            std::memcpy(to, from, rowbytes);
        }
    }
}

} // namespace

int32_t videohavesse2() {
    return 1;
}

void videoconvertsse2(const uint8_t* source, int32_t sourcepitch, int32_t width, int32_t rows,
                      uint8_t* destination, int32_t desttype, int32_t destpitch,
                      int32_t sourcebits) {
    const size_t written = static_cast<size_t>(width) * static_cast<size_t>(rows) *
                           static_cast<size_t>(videobytesperpixel(desttype));
    if (written <= convertstreambytes) {
        convertrows<0>(source, sourcepitch, width, rows, destination, desttype, destpitch,
                       sourcebits);
        return;
    }
    convertrows<1>(source, sourcepitch, width, rows, destination, desttype, destpitch, sourcebits);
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
