// A PNG read back into 0x00RRGGBB pixels, for the tests of the pictures the tools write.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// Rows run from the top without gaps, so (x, y) is pixels[y * width + x].
struct image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB
};

// On failure returns false and leaves *out as it was.
inline bool readpng(const std::string& path, image* out) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return false;
    }
    // Set after the header read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
    // which depends on it.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // Row stride 0 means rows packed without padding, as the 3 * i indexing needs.
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        return false;
    }
    out->width = png.width;
    out->height = png.height;
    out->pixels.resize(static_cast<size_t>(png.width) * png.height);
    for (size_t i = 0; i < out->pixels.size(); ++i) {
        // Bytes 0x12, 0x34, 0x56 give 0x00123456.
        out->pixels[i] = rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    }
    return true;
}
