// The display-mode list and the description of a pixel format.
#include <bit>

#include "video/video.h"
#include "video/videointernal.h"

namespace {

// A zero mask leaves both outputs untouched, so the caller must clear them first, as makemodeinfo
// does.
void maskfields(uint32_t mask, uint8_t* shift, uint8_t* width) {
    if (mask == 0) {
        return;
    }
    // For mask 0xF800 the lowest set bit is 11 and the highest 15, giving shift 11 and width 5.
    const int32_t low = std::countr_zero(mask);
    const int32_t high = 31 - std::countl_zero(mask);
    *shift = static_cast<uint8_t>(low);
    *width = static_cast<uint8_t>(high - low + 1);
}

} // namespace

void makemodeinfo(int32_t width, int32_t height, const ddpixelformat& format, modeinfo* info) {
    *info = modeinfo{};
    info->width = width;
    info->height = height;
    // Tested before DDPF_RGB, so a format with both flags is stored as 8 bits with its masks
    // unread.
    if ((format.flags & DDPF_PALETTEINDEXED8) != 0) {
        info->bits = 8;
        return;
    }
    if ((format.flags & DDPF_RGB) == 0) {
        return;
    }
    info->bits = static_cast<uint8_t>(format.bitcount & 0xFFu);
    maskfields(format.redmask, &info->redshift, &info->redbits);
    maskfields(format.greenmask, &info->greenshift, &info->greenbits);
    maskfields(format.bluemask, &info->blueshift, &info->bluebits);
    maskfields(format.alphamask, &info->alphashift, &info->alphabits);
}

int32_t modecallback(const ddsurfacedesc* description, void* /*context*/) {
    if (modecount >= VIDEO_MAXMODES) {
        return 0;
    }
    makemodeinfo(description->width, description->height, description->pixelformat,
                 &modelist[modecount]);
    ++modecount;
    // Returning 0 once the last slot is filled ends the enumeration without another call.
    return modecount < VIDEO_MAXMODES ? 1 : 0;
}

int32_t getmodelist(const modeinfo** list) {
    if (ddobject == nullptr) {
        return 0;
    }
    // An enumeration that stored nothing leaves the count at 0, so the next call tries again.
    if (modecount == 0) {
        ddenumdisplaymodes(ddobject, 0, nullptr, nullptr, modecallback);
    }
    *list = modelist.data();
    return modecount;
}
