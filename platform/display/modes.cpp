// The display-mode list: the usual sizes at every depth, or a list a test supplies.
#include "platform/display/ddstate.h"

static std::array<ddmodeentry, DDMAXMODES> modelisttable{};
static int32_t modelistcount = -1; // -1: not built yet

struct modesize {
    int32_t width, height;
};
constexpr std::array<modesize, 9> standardsizes{{{320, 200},
                                                 {320, 240},
                                                 {640, 400},
                                                 {640, 480},
                                                 {800, 600},
                                                 {1024, 768},
                                                 {1280, 720},
                                                 {1280, 1024},
                                                 {1920, 1080}}};
constexpr std::array<int32_t, 5> standarddepths{8, 15, 16, 24, 32};

void ddresetmodes() {
    modelistcount = 0;
    for (const modesize& size : standardsizes) {
        for (int32_t depth : standarddepths) {
            ddmodeentry& entry = modelisttable[modelistcount++];
            entry.width = size.width;
            entry.height = size.height;
            ddstandardformat(depth, &entry.format);
        }
    }
}

int32_t ddmodecount() {
    if (modelistcount < 0) {
        ddresetmodes();
    }
    return modelistcount;
}

const ddmodeentry& ddmodeat(int32_t index) {
    return modelisttable[index];
}

int32_t ddsetmodelist(const ddmodeentry* modes, int32_t count) {
    if (!modes) {
        ddresetmodes();
        return DD_OK;
    }
    if (count < 0 || count > DDMAXMODES) {
        return DDERR_INVALIDPARAMS;
    }
    for (int32_t i = 0; i < count; ++i) {
        const ddmodeentry& mode = modes[i];
        if (mode.width <= 0 || mode.height <= 0 || mode.width > DDMAXSIDE ||
            mode.height > DDMAXSIDE || !ddvalidformat(mode.format)) {
            return DDERR_INVALIDPARAMS;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        modelisttable[i] = modes[i];
        modelisttable[i].format.size = DDPIXELFORMAT_SIZE;
    }
    modelistcount = count;
    return DD_OK;
}

int32_t ddenumdisplaymodes(dddevice* device, uint32_t flags, const ddsurfacedesc* filter,
                           void* context, ddenummodescallback callback) {
    if (!ddvaliddevice(device)) {
        return DDERR_INVALIDOBJECT;
    }
    if (flags != 0 || filter || !callback) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = ddtakefault(DDOP_ENUMDISPLAYMODES)) {
        return fault;
    }
    const int32_t count = ddmodecount();
    for (int32_t i = 0; i < count; ++i) {
        const ddmodeentry& mode = modelisttable[i];
        ddsurfacedesc description{};
        description.size = DDSURFACEDESC_SIZE;
        description.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        description.width = mode.width;
        description.height = mode.height;
        description.pitch = ddpitchfor(mode.width, ddformatbytes(mode.format));
        description.pixelformat = mode.format;
        if (callback(&description, context) == 0) {
            break;
        }
    }
    return DD_OK;
}

int32_t ddsetdisplaymode(dddevice* device, int32_t width, int32_t height, int32_t bits) {
    if (!ddvaliddevice(device)) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = ddtakefault(DDOP_SETDISPLAYMODE)) {
        return fault;
    }
    if (device->level == 0) {
        return DDERR_NOCOOPERATIVELEVEL;
    }
    if (ddscreenstate.exclusive != device) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    const int32_t count = ddmodecount();
    for (int32_t i = 0; i < count; ++i) {
        const ddmodeentry& mode = modelisttable[i];
        if (mode.width != width || mode.height != height || ddformatdepth(mode.format) != bits) {
            continue;
        }
        const int32_t changed = !ddscreenstate.modeset || ddscreenstate.modewidth != width ||
                                ddscreenstate.modeheight != height ||
                                !ddsameformat(ddscreenstate.modeformat, mode.format);
        ddscreenstate.modeset = 1;
        ddscreenstate.modewidth = width;
        ddscreenstate.modeheight = height;
        ddscreenstate.modeformat = mode.format;
        if (changed) {
            // As on a real display, what was made for the old mode is lost.
            ddloseall();
            ddnotifyscreen();
        }
        return DD_OK;
    }
    return DDERR_INVALIDMODE;
}
