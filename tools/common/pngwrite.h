#pragma once
#include <cstdint>

// Writes width x height 0x00RRGGBB pixels (pitch in pixels) as an 8-bit RGB PNG. The file is
// written beside path under a temporary name and renamed over path when complete. 0 on success;
// -1 with a message on stderr, path untouched and no temporary file left.
int32_t writepng(const char* path, const uint32_t* pixels, int32_t width, int32_t height,
                 int32_t pitch);
