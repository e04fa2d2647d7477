/*
 * Turns the two halves of glyph art into one font table of column bytes while compiling. checkart
 * first stops the build on a misplaced glyph or malformed row, so packart can index rows and codes
 * without checks of its own.
 */
#include "draw/font6x8.h"

#include "draw/font6x8_art.h"
#include "draw/font6x8_ascii.h"
#include "draw/font6x8_extended.h"

namespace {

constexpr int glyphwidth = 6;
constexpr int glyphheight = 8;

// Each half must hold its 128 glyphs in code order, each of 8 rows of exactly 6 '#' or '.'.
constexpr bool checkart(const std::array<glyphart, 128>& art, int firstcode) {
    for (int g = 0; g < 128; ++g) {
        if (art[g].code != firstcode + g) {
            return false;
        }
        for (const char* row : art[g].rows) {
            if (row == nullptr) {
                return false;
            }
            // Counting up to the terminator catches rows that are too long as well as too short.
            int n = 0;
            for (; row[n] != '\0'; ++n) {
                if (row[n] != '#' && row[n] != '.') {
                    return false;
                }
            }
            if (n != glyphwidth) {
                return false;
            }
        }
    }
    return true;
}

static_assert(checkart(asciiart, 0), "glyphs 0x00-0x7f: wrong order or malformed row");
static_assert(checkart(extendedart, 128), "glyphs 0x80-0xff: wrong order or malformed row");

// Column k of glyph c becomes byte 6c+k, with row r in bit r.
constexpr void packart(std::array<uint8_t, 1536>& font, const std::array<glyphart, 128>& art) {
    for (const glyphart& g : art) {
        for (int r = 0; r < glyphheight; ++r) {
            for (int k = 0; k < glyphwidth; ++k) {
                if (g.rows[r][k] == '#') {
                    // A '#' in row 3, column 2 of glyph 65 sets bit 3 (0x08) of byte 65 * 6 + 2 =
                    // 392.
                    font[g.code * glyphwidth + k] |= static_cast<uint8_t>(1u << r);
                }
            }
        }
    }
}

// 256 glyphs of 6 columns make 1536 bytes. They must start at zero because packart only sets bits.
constexpr std::array<uint8_t, 1536> packfont() {
    std::array<uint8_t, 1536> font{};
    packart(font, asciiart);
    packart(font, extendedart);
    return font;
}

} // namespace

constexpr std::array<uint8_t, 1536> font6x8 = packfont();
