// Re-sizing the windowed drawing area when the client area changes size: a new off-screen
// surface, and the memory frame re-sized with its top-left picture kept.
#include <algorithm>
#include <cstring>

#include "video/video.h"
#include "video/videointernal.h"
#include "video/videomemory.h"

namespace {

void createbacksurface(int32_t width, int32_t height) {
    if (backsurface != nullptr) {
        ddreleasesurface(backsurface);
        backsurface = nullptr;
    }
    surfacedesc = ddsurfacedesc{};
    surfacedesc.size = DDSURFACEDESC_SIZE;
    surfacedesc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    surfacedesc.caps = DDSCAPS_OFFSCREENPLAIN;
    surfacedesc.width = width;
    surfacedesc.height = height;
    if (ddcreatesurface(ddobject, &surfacedesc, &backsurface) != DD_OK) {
        backsurface = nullptr;
    }
}

// A new block of the new size holding the old picture's top-left corner, the rest zero; the
// old block stays as it is until the new one exists.
uint8_t* copiedframe(int32_t oldheight, int32_t width, int32_t height) {
    const size_t bytes = videomemframebytes(width, height, dispbits);
    uint8_t* frame = static_cast<uint8_t*>(videoalloc(bytes));
    if (frame == nullptr) {
        return nullptr;
    }
    std::memset(frame, 0, bytes);
    const size_t pitch = static_cast<size_t>(videobytesperpixel(dispbits)) * width;
    const size_t oldpitch = static_cast<size_t>(memframepitch);
    const size_t kept = std::min(pitch, oldpitch);
    const int32_t rows = std::min(oldheight, height);
    for (int32_t r = 0; r < rows; ++r) {
        std::memcpy(frame + r * pitch, memframe + r * oldpitch, kept);
    }
    return frame;
}

} // namespace

int32_t resizeframe(int32_t width, int32_t height) {
    if (ddobject == nullptr || dispfullscreen != 0) {
        return 0;
    }
    if (framelocked != 0) {
        unlockframe();
    }
    const int32_t oldwidth = dispwidth;
    const int32_t oldheight = dispheight;
    dispwidth = width;
    dispheight = height;
    createbacksurface(width, height);
    if (memframe == nullptr || (width == oldwidth && height == oldheight)) {
        return 1;
    }
    uint8_t* frame = copiedframe(oldheight, width, height);
    if (frame == nullptr) {
        // Out of memory: the old frame and size stay, and the surface goes back to them.
        dispwidth = oldwidth;
        dispheight = oldheight;
        createbacksurface(oldwidth, oldheight);
        return 0;
    }
    videofree(memframe);
    memframe = frame;
    memframepitch = videobytesperpixel(dispbits) * width;
    return 1;
}
