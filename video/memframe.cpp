// Memory frames: their size rule and allocation through the shell's seam.
#include "video/video.h"
#include "video/videointernal.h"
#include "video/videomemory.h"

size_t videomemframebytes(int32_t width, int32_t height, int32_t bits) {
    if (width < 0 || height < 0 || bits < 0) {
        return 0;
    }
    // The product is taken in 64 bits so that large sizes do not wrap, then rounded up to a
    // multiple of 8 pixels: 3 by 3 gives 9, hence 16.
    const uint64_t pixels = (uint64_t(width) * uint64_t(height) + 7u) & ~uint64_t(7);
    return size_t(pixels * uint64_t(videobytesperpixel(bits)) + uint64_t(MEMFRAME_SLACK));
}

uint8_t* videoallocmemframe(int32_t width, int32_t height, int32_t bits) {
    const size_t bytes = videomemframebytes(width, height, bits);
    // A negative argument ends here; a 0 by 0 frame still asks for the slack bytes.
    if (bytes == 0) {
        return nullptr;
    }
    return static_cast<uint8_t*>(videoalloc(bytes));
}
