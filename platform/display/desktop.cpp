// The emulated desktop: its depth from the platform setup, its size from the machine's
// screen, its pixels in memory.
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/display/internal/ddstate.h"
#include "platform/kernel/syssetup.h"

dddesktop dddesktopstate{};

namespace {

// The setup gives 0 for the machine's own depth, which is 32 on every machine we run on.
constexpr int32_t DDDEFAULTDEPTH = 32;
constexpr int32_t DDDEFAULTWIDTH = 1024;
constexpr int32_t DDDEFAULTHEIGHT = 768;

int32_t setupdepth() {
    const int32_t bits = sysplatformsetup().desktopbits;
    ddpixelformat format{};
    return ddstandardformat(bits, &format) == DD_OK ? bits : DDDEFAULTDEPTH;
}

} // namespace

int32_t ddmakedesktop(int32_t width, int32_t height, const ddpixelformat& format) {
    ddfreedesktop();
    const int32_t bytes = ddformatbytes(format);
    const int32_t pitch = ddpitchfor(width, bytes);
    auto* pixels = static_cast<uint8_t*>(
        std::calloc(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 1));
    dddesktopstate.format = format;
    if (!pixels) {
        return DDERR_OUTOFMEMORY;
    }
    dddesktopstate = dddesktop{1, width, height, pitch, bytes, format, pixels};
    return DD_OK;
}

dddesktop& ddgetdesktop() {
    if (!dddesktopstate.ready) {
        ddpixelformat format{};
        ddstandardformat(setupdepth(), &format);
        int32_t width = 0;
        int32_t height = 0;
        machinescreensize(&width, &height);
        if (width <= 0 || height <= 0 || width > DDMAXSIDE || height > DDMAXSIDE) {
            width = DDDEFAULTWIDTH;
            height = DDDEFAULTHEIGHT;
        }
        ddmakedesktop(width, height, format);
    }
    return dddesktopstate;
}

void ddfreedesktop() {
    std::free(dddesktopstate.pixels);
    dddesktopstate = dddesktop{};
}

int32_t dddesktopbits() {
    const dddesktop& desktop = ddgetdesktop();
    return ddformatdepth(desktop.format) == 8 ? 8 : static_cast<int32_t>(desktop.format.bitcount);
}
