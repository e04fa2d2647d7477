// Presenting the frame: a flip in full screen (after converting the memory frame into the
// back buffer), a blit onto the window, or a conversion straight into the visible surface
// through the window's clip list.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "video/video.h"
#include "video/videointernal.h"
#include "video/videomemory.h"

namespace {

struct block {
    int64_t left, top, right, bottom;
};

point32 clientorigin() {
    point32 origin{0, 0};
    if (clienttoscreen(mainwindow, &origin) == 0) {
        origin = point32{0, 0};
    }
    return origin;
}

// Converts the part of the memory frame that lies under the screen rectangle bounds, with the
// window's client origin at origin. The block is held within the locked surface.
void convertblock(const block& bounds, point32 origin, uint8_t* destination, int32_t destpitch,
                  int32_t desttype) {
    const int64_t left = std::max<int64_t>({origin.x, bounds.left, 0});
    const int64_t top = std::max<int64_t>({origin.y, bounds.top, 0});
    const int64_t right = std::min<int64_t>(
        {int64_t(origin.x) + dispwidth, bounds.right, int64_t(surfacedesc.width)});
    const int64_t bottom = std::min<int64_t>(
        {int64_t(origin.y) + dispheight, bounds.bottom, int64_t(surfacedesc.height)});
    if (right <= left || bottom <= top) {
        return;
    }
    const int64_t column = left - origin.x;
    const int64_t row = top - origin.y;
    const uint8_t* source = memframe + row * memframepitch + column * videobytesperpixel(dispbits);
    uint8_t* target = destination + top * destpitch + left * videobytesperpixel(desttype);
    convertframe(source, memframepitch, static_cast<int32_t>(right - left),
                 static_cast<int32_t>(bottom - top), target, desttype, destpitch);
}

// Makes room for a clip list of size bytes. On failure there is no block, and the next frame
// tries again.
void growcliplist(uint32_t size) {
    if (size <= cliplistsize) {
        return;
    }
    videofree(cliplist);
    cliplist = static_cast<uint8_t*>(videoalloc(size));
    cliplistsize = cliplist != nullptr ? size : 0;
}

void convertthroughcliplist(point32 origin, uint8_t* destination, int32_t destpitch,
                            int32_t desttype) {
    uint32_t size = 0;
    if (ddgetcliplist(ddclipper, nullptr, nullptr, &size) == DD_OK) {
        growcliplist(size);
    }
    if (cliplist == nullptr) {
        const block screen{0, 0, getsystemmetrics(SM_CXSCREEN), getsystemmetrics(SM_CYSCREEN)};
        convertblock(screen, origin, destination, destpitch, desttype);
        return;
    }
    uint32_t length = cliplistsize;
    // Without a list that can be trusted nothing is written: covering windows stay intact.
    if (ddgetcliplist(ddclipper, nullptr, cliplist, &length) != DD_OK) {
        return;
    }
    ddregionheader header{};
    std::memcpy(&header, cliplist, sizeof(header));
    const size_t room = (cliplistsize - sizeof(header)) / sizeof(rect32);
    const size_t count = std::min<size_t>(header.count, room);
    for (size_t i = 0; i < count; ++i) {
        rect32 r{};
        std::memcpy(&r, cliplist + sizeof(header) + i * sizeof(rect32), sizeof(r));
        convertblock(block{r.left, r.top, r.right, r.bottom}, origin, destination, destpitch,
                     desttype);
    }
}

// Locks a surface for presentation as lockframe locks the frame (the frame is not locked
// here: presentframe unlocks it first).
int32_t lockforpresent(ddsurface* surface) {
    if (videolocksurface(surface) == 0) {
        return 0;
    }
    framelocked = 1;
    return 1;
}

void unlockafterpresent(ddsurface* surface) {
    if (framelocked != 0) {
        ddunlock(surface, surfacedesc.surface);
        framelocked = 0;
    }
}

void presentwindowedmemframe() {
    const point32 origin = clientorigin();
    const int32_t type = disptype;
    disptype = 0;
    if (memframe != nullptr && lockforpresent(primarysurface) != 0) {
        convertthroughcliplist(origin, static_cast<uint8_t*>(surfacedesc.surface),
                               surfacedesc.pitch, type);
        unlockafterpresent(primarysurface);
    }
    disptype = type;
}

void convertintobackbuffer() {
    const int32_t type = disptype;
    disptype = 0;
    if (memframe != nullptr && lockforpresent(backsurface) != 0) {
        convertframe(memframe, memframepitch, videolockedwidth(), videolockedheight(),
                     static_cast<uint8_t*>(surfacedesc.surface), type, surfacedesc.pitch);
        unlockafterpresent(backsurface);
    }
    disptype = type;
}

void flip() {
    for (;;) {
        const int32_t code = ddflip(primarysurface, nullptr, DDFLIP_WAIT);
        if (code == DDERR_WASSTILLDRAWING) {
            continue;
        }
        if (code == DDERR_SURFACELOST) {
            if (ddrestore(primarysurface) == DD_OK) {
                ddrestore(backsurface);
            }
        }
        return;
    }
}

void blittowindow() {
    const point32 origin = clientorigin();
    const rect32 source{0, 0, dispwidth, dispheight};
    const rect32 target{origin.x, origin.y, origin.x + dispwidth, origin.y + dispheight};
    const uint32_t flags = DDBLT_WAIT | DDBLT_ASYNC;
    if (ddblt(primarysurface, &target, backsurface, &source, flags, nullptr) == DD_OK) {
        return;
    }
    if (ddislost(primarysurface) == DDERR_SURFACELOST) {
        ddrestore(primarysurface);
    }
    if (ddislost(backsurface) == DDERR_SURFACELOST) {
        ddrestore(backsurface);
    }
    ddblt(primarysurface, &target, backsurface, &source, flags, nullptr);
}

} // namespace

void presentframe() {
    if (suspendstate != SUSPEND_NONE) {
        return;
    }
    if (framelocked != 0) {
        unlockframe();
    }
    if (dispfullscreen == 0) {
        if (disptype != 0) {
            presentwindowedmemframe();
        } else {
            blittowindow();
        }
        return;
    }
    if (disptype != 0) {
        convertintobackbuffer();
    }
    flip();
}
