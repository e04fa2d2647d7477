// Unaligned loads and stores of pixel words in a byte row, for the conversion paths. memcpy
// keeps them free of alignment and aliasing faults; the compiler makes each one instruction.
#pragma once
#include <cstdint>
#include <cstring>

inline uint32_t load32(const uint8_t* at) {
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

// The low 16 bits of v.
inline void store16(uint8_t* at, uint32_t v) {
    const uint16_t half = static_cast<uint16_t>(v);
    std::memcpy(at, &half, 2);
}

inline void store32(uint8_t* at, uint32_t v) {
    std::memcpy(at, &v, 4);
}

inline void store64(uint8_t* at, uint64_t v) {
    std::memcpy(at, &v, 8);
}
