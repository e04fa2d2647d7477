/*
 * Turns packed 32-bit pixels into a PNG by way of a full RGB copy in memory. The rows are encoded
 * into the stream of an atomicfile, whose finish step either renames the result into place or
 * discards it, depending on the encoder's outcome.
 */
#include "tools/common/pngwrite.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/common/atomicfile.h"

namespace {

// libpng reports errors by longjmp; this part holds no object that needs destruction.
bool writerows(FILE* file, png_bytep* rows, int32_t width, int32_t height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in any libpng call below jumps back here with a nonzero value, so both structures
    // are freed on this path as well.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

int32_t writepng(const char* path, const uint32_t* pixels, int32_t width, int32_t height,
                 int32_t pitch) {
    std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
    std::vector<png_bytep> rows(height);
    for (int32_t y = 0; y < height; ++y) {
        png_bytep row = &rgb[static_cast<size_t>(y) * width * 3];
        rows[y] = row;
        for (int32_t x = 0; x < width; ++x) {
            // Rows are pitch pixels apart in the source but packed to width in the copy. A pixel
            // 0x123456 becomes the bytes 0x12, 0x34, 0x56.
            const uint32_t p = pixels[static_cast<size_t>(y) * pitch + x];
            row[3 * x] = static_cast<png_byte>(p >> 16);
            row[3 * x + 1] = static_cast<png_byte>(p >> 8);
            row[3 * x + 2] = static_cast<png_byte>(p);
        }
    }
    // The picture replaces the file only when whole: a failed write leaves the old one.
    atomicfile out;
    int32_t error = atomicopen(&out, path);
    if (error != 0) {
        std::fprintf(stderr, "quorvex-snapshot: cannot write %s: %s\n", path, std::strerror(error));
        return -1;
    }
    // Cleared so that an encoder failure that sets no errno is reported as EIO, not as some older
    // error.
    errno = 0;
    error = writerows(out.file, rows.data(), width, height) ? 0 : errno != 0 ? errno : EIO;
    // Closes the stream in both cases, so nothing may use out.file afterwards.
    error = atomicfinish(&out, error);
    if (error != 0) {
        std::fprintf(stderr, "quorvex-snapshot: failed to write %s: %s\n", path,
                     std::strerror(error));
        return -1;
    }
    return 0;
}
